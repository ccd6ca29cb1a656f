// SPDX-License-Identifier: MIT
#ifndef FAILS_GROWN_ARRAY_H
#define FAILS_GROWN_ARRAY_H

// A sequence of plain values in one block of memory that grows in place
// where the C library can grow it.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace fails {

// A sequence of T, which must be trivially copyable, in one block that
// doubles with std::realloc when it is full. A C library may grow a block
// where it lies or, for a large block, move its pages to a larger place
// without copying them or touching them again; a vector copies every
// element into new memory, whose every page then faults in. Where memory
// runs out, the new handler is called as operator new calls it, and
// std::bad_alloc is thrown when there is none; the sequence stays as it
// was.
template <class T>
class Grown_array {
    static_assert(std::is_trivially_copyable<T>::value, "the elements are moved as bytes");

public:
    Grown_array() = default;
    Grown_array(const Grown_array& other) { append(other.data_, other.size_); }
    Grown_array(Grown_array&& other) noexcept { swap(other); }
    Grown_array& operator=(Grown_array other) noexcept
    {
        swap(other);
        return *this;
    }
    ~Grown_array() { std::free(data_); }

    // Adds x, taken by value so that it may be one of this sequence's own.
    void push_back(T x)
    {
        if (size_ == capacity_)
            grow(size_ + 1);
        ::new (static_cast<void*>(data_ + size_)) T(x);
        ++size_;
    }

    // Adds the n values at first, which must not lie in this sequence.
    void append(const T* first, std::size_t n)
    {
        if (n > capacity_ - size_)
            grow(size_ + n);
        if (n != 0)
            std::memcpy(static_cast<void*>(data_ + size_), first, n * sizeof(T));
        size_ += n;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void swap(Grown_array& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    // Makes room for at least least values, doubling the capacity.
    void grow(std::size_t least)
    {
        const std::size_t most = std::numeric_limits<std::size_t>::max() / sizeof(T);
        if (least > most)
            throw std::bad_alloc();
        std::size_t capacity = capacity_ < 16 ? 16 : capacity_;
        while (capacity < least)
            capacity = capacity > most / 2 ? most : 2 * capacity;
        // The elements are trivially copyable: those realloc moves are the
        // same values in their new place.
        for (;;) {
            if (void* const block = std::realloc(data_, capacity * sizeof(T))) {
                data_ = static_cast<T*>(block);
                capacity_ = capacity;
                return;
            }
            const std::new_handler handler = std::get_new_handler();
            if (handler == nullptr)
                throw std::bad_alloc();
            handler();
        }
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace fails

#endif

// SPDX-License-Identifier: MIT
// The stream buffer of standard output: every line written as it is put,
// or, for the page, in blocks.

#include "output_buffer.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fails {

namespace {

int descriptor_of(std::FILE* file)
{
#if defined(_WIN32)
    return _fileno(file);
#else
    return fileno(file);
#endif
}

}  // namespace

Output_buffer::Output_buffer(std::FILE* file, Writes writes)
    : descriptor_(descriptor_of(file)), held_(writes == Writes::in_blocks ? block_size : 0)
{
}

Output_buffer::~Output_buffer()
{
    if (!held_.empty())
        write_held();
}

std::streamsize Output_buffer::write_all(const char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n) {
        // The C library's own layer over the system's write costs as much
        // as the write itself when every line of a report is flushed.
#if defined(_WIN32)
        const std::streamsize most = INT_MAX;
        const int k =
            _write(descriptor_, s + done, static_cast<unsigned>(n - done < most ? n - done : most));
#else
        const auto k = ::write(descriptor_, s + done, static_cast<std::size_t>(n - done));
#endif
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            if (error_ == 0 && k < 0)
                error_ = errno;
            break;
        }
        done += k;
    }
    return done;
}

bool Output_buffer::write_held()
{
    const auto n = static_cast<std::streamsize>(held_size_);
    held_size_ = 0;
    return write_all(held_.data(), n) == n;
}

std::streamsize Output_buffer::hold(const char* s, std::streamsize n)
{
    const auto size = static_cast<std::size_t>(n);
    if (size > held_.size() - held_size_ && !write_held())
        return 0;
    if (size >= held_.size())
        return write_all(s, n);
    std::copy_n(s, size, held_.data() + held_size_);
    held_size_ += size;
    return n;
}

std::streamsize Output_buffer::xsputn(const char* s, std::streamsize n)
{
    return put_now(s, n);
}

Output_buffer::int_type Output_buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return put_now(&ch, 1) == 1 ? c : traits_type::eof();
}

int Output_buffer::sync()
{
    return held_.empty() || held_size_ == 0 || write_held() ? 0 : -1;
}

}  // namespace fails

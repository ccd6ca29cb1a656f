// SPDX-License-Identifier: MIT
#ifndef FAILS_TESTS_SUPPORT_H
#define FAILS_TESTS_SUPPORT_H

// What several tests share: stream buffers that show a text a few bytes at
// a time or whose reading breaks off, names for table cases, doubles a few
// places away from another, and what a file holds.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <ios>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "Student_info.h"
#include "plain/kernels.h"
#include "reader.h"
#include "scanner.h"

namespace fails {

// What the file at path holds, read on its own, past any C stream.
inline std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios_base::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A buffer that holds a text and then fails on every read, as a file whose
// reading breaks off.
class Failing_buffer : public std::streambuf {
public:
    explicit Failing_buffer(std::string text) : text_(std::move(text))
    {
        char* const first = &text_[0];
        setg(first, first, first + text_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("read error"); }

private:
    std::string text_;
};

// A buffer that shows its text `chunk` bytes at a time, so that tokens
// straddle the ends of its get area; with chunk 0 it has no get area at
// all and gives one character at a time. Its position can be told.
class Chunked_buffer : public std::streambuf {
public:
    Chunked_buffer(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

protected:
    int_type underflow() override
    {
        if (gptr() != egptr())
            return traits_type::to_int_type(*gptr());
        if (shown_ == text_.size())
            return traits_type::eof();
        if (chunk_ == 0)
            return traits_type::to_int_type(text_[shown_]);
        char* const first = &text_[shown_];
        const std::size_t n = std::min(chunk_, text_.size() - shown_);
        setg(first, first, first + n);
        shown_ += n;
        return traits_type::to_int_type(*first);
    }

    int_type uflow() override
    {
        if (chunk_ != 0)
            return std::streambuf::uflow();
        if (shown_ == text_.size())
            return traits_type::eof();
        return traits_type::to_int_type(text_[shown_++]);
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        if (off != 0 || dir != std::ios_base::cur)
            return pos_type(off_type(-1));
        return pos_type(static_cast<off_type>(shown_) - (egptr() - gptr()));
    }

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t shown_ = 0;  // the bytes shown so far, in the get area or before it
};

// Every level plain records may be read at in this build, whether the
// processor has it or not.
inline std::vector<Simd> every_simd()
{
    std::vector<Simd> levels = {Simd::none, Simd::avx2, Simd::avx512};
#if defined(__wasm_simd128__)
    levels.push_back(Simd::simd128);
#endif
    return levels;
}

// Whether this processor reads plain records at level simd: at none, at
// the best it has, and at AVX2 where it has AVX-512.
inline bool has_simd(Simd simd)
{
    const Simd best = best_simd();
    return simd == Simd::none || simd == best || (simd == Simd::avx2 && best == Simd::avx512);
}

// The name of a level plain records are read at, for a test's name.
inline const char* simd_name(Simd simd)
{
    switch (simd) {
    case Simd::none:
        return "none";
    case Simd::avx2:
        return "avx2";
    case Simd::avx512:
        return "avx512";
#if defined(__wasm_simd128__)
    case Simd::simd128:
        return "simd128";
#endif
    }
    return "";
}

// The fields of s, as the reader fills them.
inline Record_fields fields_of(Student_info& s)
{
    return Record_fields{s.name, s.midterm, s.final, s.homework};
}

// The reader's kernel of level simd, which reads plain records where they
// lie (plain/kernels.h).
using Plain_kernel = std::size_t (*)(const plain_internal::Buffered&, Plain_record*, std::size_t,
                                     const char*&);

inline Plain_kernel kernel_of(Simd simd)
{
    switch (simd) {
    case Simd::avx2:
        return plain_internal::read_avx2;
    case Simd::avx512:
        return plain_internal::read_avx512;
#if defined(__wasm_simd128__)
    case Simd::simd128:
        return plain_internal::read_simd128;
#endif
    case Simd::none:
        break;
    }
    return plain_internal::read_by_byte;
}

// Returns what, with every character but letters and digits made '_': a
// name GoogleTest takes for a case.
inline std::string case_name(std::string what)
{
    for (char& ch : what)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return what;
}

// Returns the double ulps places above x (below it for negative ulps).
inline double nudged(double x, int ulps)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (; ulps > 0; --ulps)
        x = std::nextafter(x, inf);
    for (; ulps < 0; ++ulps)
        x = std::nextafter(x, -inf);
    return x;
}

// read_grade and read_name where a test counts no lines.
inline std::istream& read_grade_uncounted(std::istream& is, double& x)
{
    std::uint64_t line = 0;
    return read_grade(is, x, line);
}

inline std::istream& read_name_uncounted(std::istream& is, std::string& name)
{
    std::uint64_t line = 0;
    return read_name(is, name, line);
}

}  // namespace fails

#endif

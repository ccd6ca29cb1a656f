// SPDX-License-Identifier: MIT
// The stream buffer of standard output: every line written as it is put.

#include "output_buffer.h"

Output_buffer::Output_buffer(std::FILE* file) : file_(file) {}

std::streamsize Output_buffer::xsputn(const char* s, std::streamsize n)
{
    if (n <= 0)
        return 0;
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
}

Output_buffer::int_type Output_buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
}

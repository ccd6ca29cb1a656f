// SPDX-License-Identifier: MIT
// The stream buffer of standard input: large blocks, failures that persist,
// an end that stays the end.

#include "input_buffer.h"

#include <cerrno>
#include <ios>

namespace fails {

Input_buffer::Input_buffer(std::FILE* file, std::size_t block_size)
    : file_(file), block_size_(block_size == 0 ? 1 : block_size)
{
}

Input_buffer::int_type Input_buffer::underflow()
{
    if (gptr() != egptr())
        return traits_type::to_int_type(*gptr());
    if (ended_)
        return traits_type::eof();
    // A read that failed fails again: what it cut short is never taken for
    // the end of the input.
    if (!failed_) {
        if (block_.empty())
            block_.resize(block_size_);
        errno = 0;
        const std::size_t n = std::fread(block_.data(), 1, block_.size(), file_);
        if (std::ferror(file_) != 0) {
            failed_ = true;
            error_ = errno;
        } else if (std::feof(file_) != 0) {
            // A terminal gives an end of file and then goes on: what is
            // typed after it is no longer this input.
            ended_ = true;
        }
        if (n > 0) {
            setg(block_.data(), block_.data(), block_.data() + n);
            return traits_type::to_int_type(block_[0]);
        }
        if (!failed_)
            return traits_type::eof();
    }
    throw std::ios_base::failure("read error");
}

}  // namespace fails

// SPDX-License-Identifier: MIT
#ifndef FAILS_INPUT_BUFFER_H
#define FAILS_INPUT_BUFFER_H

// A stream buffer that reads a C stream in large blocks, keeps a failed read
// failed and the end of the input final.

#include <cstddef>
#include <cstdio>
#include <streambuf>
#include <vector>

#include "stream_failure.h"

namespace fails {

// Reads file in blocks of block_size bytes (at least 1), the block allocated
// at the first read, so that running out of memory for it throws
// std::bad_alloc there. Once the file has ended, no read asks it again: one
// end of file on a terminal ends the input. A read that fails throws
// std::ios_base::failure, so that a stream over the buffer sets its error
// flag; so does every read after it; failure gives the reason the system
// gave. Any buffering of file's own serves as well as none. The file stays
// open and owned by the caller.
class Input_buffer : public std::streambuf, public Failure_keeper {
public:
    explicit Input_buffer(std::FILE* file, std::size_t block_size = std::size_t{1} << 18);

    int failure() const override { return error_; }

protected:
    int_type underflow() override;

private:
    std::FILE* file_;
    std::size_t block_size_;
    std::vector<char> block_;
    bool ended_ = false;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace fails

#endif

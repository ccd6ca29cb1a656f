#ifndef FAILS_INPUT_BUFFER_H
#define FAILS_INPUT_BUFFER_H

// A stream buffer that reads a C stream in large blocks, and keeps a failed
// read failed.

#include <cstddef>
#include <cstdio>
#include <streambuf>
#include <vector>

// Reads file in blocks of block_size bytes (at least 1). A read that fails
// throws std::ios_base::failure, so that a stream over the buffer sets its
// error flag; so does every read after it, each with errno set to the
// reason the system gave. The file stays open and owned by the caller.
class Input_buffer : public std::streambuf {
public:
    explicit Input_buffer(std::FILE* file, std::size_t block_size = std::size_t{1} << 18);

protected:
    int_type underflow() override;

private:
    std::FILE* file_;
    std::vector<char> block_;
    bool failed_ = false;
    int error_ = 0;
};

#endif

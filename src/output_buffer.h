// SPDX-License-Identifier: MIT
#ifndef FAILS_OUTPUT_BUFFER_H
#define FAILS_OUTPUT_BUFFER_H

// A stream buffer that passes what is put to it straight on to a file of
// the system, keeping nothing back, or, for a reader that takes the output
// only once it is whole, in large blocks.

#include <cstdio>
#include <streambuf>
#include <vector>

#include "direct_output.h"
#include "stream_failure.h"

namespace fails {

// When an Output_buffer writes what is put to it: each run of characters at
// once, or in blocks, each written once it is full and the last at a flush.
enum class Writes { at_once, in_blocks };

// Writes each run of characters put to it to the file under the C stream
// file at once, with one write of the system where the system takes it
// whole, so that nothing waits to be flushed: sync has nothing to do, and
// file's own buffering is never used. Nothing else may write to file's
// stream. A write that fails puts fewer characters than it was given;
// failure gives the reason the system gave for the first. The file stays
// open and owned by the caller. With Writes::in_blocks it holds what is
// put in a block of block_size bytes, allocated as it is made (where memory
// runs out it throws std::bad_alloc there), and writes the block once it
// is full, at a flush (sync fails where that write fails) and as it is
// destroyed: a write that fails then fails the put after it, or the flush.
class Output_buffer : public std::streambuf, public Failure_keeper, public Direct_output {
public:
    static const std::size_t block_size = std::size_t{1} << 16;

    explicit Output_buffer(std::FILE* file, Writes writes = Writes::at_once);
    ~Output_buffer() override;
    Output_buffer(const Output_buffer&) = delete;
    Output_buffer& operator=(const Output_buffer&) = delete;

    int failure() const override { return error_; }

    std::streamsize put_now(const char* s, std::streamsize n) override
    {
        if (n <= 0)
            return 0;
        return held_.empty() ? write_all(s, n) : hold(s, n);
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes [s, s + n) as many times as the system asks; returns how many
    // bytes it took, keeping the reason of a first failure.
    std::streamsize write_all(const char* s, std::streamsize n);

    // Puts [s, s + n) in the block, writing the block first where it has
    // no room and a run as long as the block itself at once; returns n, or
    // 0 where a write failed.
    std::streamsize hold(const char* s, std::streamsize n);

    // Writes the block and empties it; false where the write failed.
    bool write_held();

    int descriptor_;
    int error_ = 0;
    std::vector<char> held_;  // empty for Writes::at_once
    std::size_t held_size_ = 0;
};

}  // namespace fails

#endif

// SPDX-License-Identifier: MIT
#ifndef FAILS_OUTPUT_BUFFER_H
#define FAILS_OUTPUT_BUFFER_H

// A stream buffer that passes what is put to it straight on to a file of
// the system, keeping nothing back.

#include <cstdio>
#include <streambuf>

#include "direct_output.h"
#include "stream_failure.h"

namespace fails {

// Writes each run of characters put to it to the file under the C stream
// file at once, with one write of the system where the system takes it
// whole, so that nothing waits to be flushed: sync has nothing to do, and
// file's own buffering is never used. Nothing else may write to file's
// stream. A write that fails puts fewer characters than it was given;
// failure gives the reason the system gave for the first. The file stays
// open and owned by the caller.
class Output_buffer : public std::streambuf, public Failure_keeper, public Direct_output {
public:
    explicit Output_buffer(std::FILE* file);

    int failure() const override { return error_; }

    std::streamsize put_now(const char* s, std::streamsize n) override
    {
        return n <= 0 ? 0 : write_all(s, n);
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    // Writes [s, s + n) as many times as the system asks; returns how many
    // bytes it took, keeping the reason of a first failure.
    std::streamsize write_all(const char* s, std::streamsize n);

    int descriptor_;
    int error_ = 0;
};

}  // namespace fails

#endif

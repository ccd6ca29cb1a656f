// SPDX-License-Identifier: MIT
#ifndef FAILS_OUTPUT_BUFFER_H
#define FAILS_OUTPUT_BUFFER_H

// A stream buffer that passes what is put to it straight on to a file of
// the system, keeping nothing back.

#include <cstdio>
#include <streambuf>

// Writes each run of characters put to it to the file under the C stream
// file at once, with one write of the system where the system takes it
// whole, so that nothing waits to be flushed: sync has nothing to do.
// Nothing else may write to file's stream. A write that fails puts fewer
// characters than it was given, with errno telling why. The file stays
// open and owned by the caller.
class Output_buffer : public std::streambuf {
public:
    explicit Output_buffer(std::FILE* file);

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    int descriptor_;
};

#endif

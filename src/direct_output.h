// SPDX-License-Identifier: MIT
#ifndef FAILS_DIRECT_OUTPUT_H
#define FAILS_DIRECT_OUTPUT_H

// What a stream buffer that keeps nothing back offers its writers.

#include <ios>

namespace fails {

// A stream buffer that writes each run of characters it is given at once,
// so that nothing is left to flush.
class Direct_output {
public:
    // Writes the n characters at s at once, as putting them to the buffer
    // does, and returns how many were written: n, or fewer where a write
    // failed (0 for n of 0 or less).
    virtual std::streamsize put_now(const char* s, std::streamsize n) = 0;

protected:
    ~Direct_output() = default;
};

}  // namespace fails

#endif

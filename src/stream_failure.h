// SPDX-License-Identifier: MIT
#ifndef FAILS_STREAM_FAILURE_H
#define FAILS_STREAM_FAILURE_H

// Why a stream's buffer failed, as the buffer itself keeps it: no reason
// passes from the buffer to a message through errno, which any call in
// between may change.

#include <ostream>
#include <streambuf>

namespace fails {

// A stream buffer over a file of the system that keeps the reason the
// system gave for its first failed read or write.
class Failure_keeper {
public:
    // Returns the errno value of the buffer's first failure, or 0 where
    // none has failed or the system gave no reason.
    virtual int failure() const = 0;

protected:
    Failure_keeper() = default;
    Failure_keeper(const Failure_keeper&) = default;
    Failure_keeper& operator=(const Failure_keeper&) = default;
    ~Failure_keeper() = default;
};

// Returns the reason that buffer keeps for its failure, or 0 where it
// keeps none (no buffer, or a buffer that is no Failure_keeper).
int failure_of(const std::streambuf* buffer);

// Writes to err the message of a failed read or write, "fails: WHAT", then
// ": REASON" in the system's words where buffer keeps a reason, and a
// newline. Returns 1, the exit status of a run that fails.
int say_failure(std::ostream& err, const char* what, const std::streambuf* buffer);

}  // namespace fails

#endif

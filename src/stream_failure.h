// SPDX-License-Identifier: MIT
#ifndef FAILS_STREAM_FAILURE_H
#define FAILS_STREAM_FAILURE_H

// Why a stream's buffer failed, as the buffer itself keeps it: no reason
// passes from the buffer to a message through errno, which any call in
// between may change.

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
inline int failure_of(const std::streambuf* buffer)
{
    const auto* keeper = dynamic_cast<const Failure_keeper*>(buffer);
    return keeper == nullptr ? 0 : keeper->failure();
}

}  // namespace fails

#endif

// SPDX-License-Identifier: MIT
// Tests of the reason a stream's buffer keeps for its failure, and its
// message.

#include "stream_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace fails {

namespace {

// A buffer that keeps a reason given.
class Keeping_buffer : public std::stringbuf, public Failure_keeper {
public:
    explicit Keeping_buffer(int reason) : reason_(reason) {}
    int failure() const override { return reason_; }

private:
    int reason_;
};

TEST(SayFailureTest, GivesTheReasonTheBufferKeeps)
{
    Keeping_buffer full(ENOSPC);
    std::ostringstream err;
    EXPECT_EQ(say_failure(err, "write error", &full), 1);
    EXPECT_EQ(err.str(), "fails: write error: No space left on device\n");
}

TEST(SayFailureTest, SaysNoReasonWhereNoneIsKept)
{
    // A buffer that keeps none, one that keeps no reason, and no buffer.
    Keeping_buffer silent(0);
    std::stringbuf plain;
    for (const std::streambuf* buffer : {static_cast<const std::streambuf*>(&silent),
                                         static_cast<const std::streambuf*>(&plain),
                                         static_cast<const std::streambuf*>(nullptr)}) {
        std::ostringstream err;
        EXPECT_EQ(say_failure(err, "read error", buffer), 1);
        EXPECT_EQ(err.str(), "fails: read error\n");
    }
}

}  // namespace

}  // namespace fails

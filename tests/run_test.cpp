#include "run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(RunTest, ReportsThroughTheStreamsItIsGiven)
{
    std::istringstream in("Carol 50 60 40 55 70\nAlice 90 80 70 85\nBob 40 50 60 55 45\n");
    std::ostringstream out, err;
    EXPECT_EQ(run(in, out, err), 0);
    EXPECT_EQ(out.str(), "Bob 50\nCarol 56\n");
    EXPECT_EQ(err.str(), "");
}

TEST(RunTest, OutputThatFailsWithoutReasonIsReported)
{
    std::istringstream in("Bob 40 50 60 55 45\n");
    std::ostream out(nullptr);  // no buffer: every write fails
    std::ostringstream err;
    EXPECT_EQ(run(in, out, err), 1);
    EXPECT_EQ(err.str(), "fails: write error\n");
}

}  // namespace

// SPDX-License-Identifier: MIT
// Tests of the hints for a record that cannot be read.

#include "hint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace fails {

namespace {

struct HintCase {
    const char* what;
    const char* name;
    std::uint64_t line;
    bool first;
    bool midterm_read;
    std::string rest;
    std::string hint;
};

class HintTest : public testing::TestWithParam<HintCase> {};

TEST_P(HintTest, SaysWhatTheTextLooksLike)
{
    const HintCase& c = GetParam();
    EXPECT_EQ(hint(Unreadable_record{c.name, c.line, c.first, c.midterm_read, c.rest}), c.hint);
}

// What the run finds is tested whole in run_test; these are the edges.
INSTANTIATE_TEST_SUITE_P(
    Records, HintTest,
    testing::Values(
        HintCase{"NamePartsShownSafely",
                 "Ann",
                 3,
                 false,
                 false,
                 "L\xC3\xA9\x1B[2J\t50\t60",
                 "fails: a name cannot hold spaces: join its parts (Ann_L\xC3\xA9\\e[2J)\n"},
        HintCase{"EachNamePartCutLikeAName",
                 "Ann",
                 1,
                 true,
                 false,
                 std::string(100, 'L') + " 50",
                 "fails: a name cannot hold spaces: join its parts (Ann_" + std::string(60, 'L') +
                     "... (100 bytes))\n"},
        HintCase{
            "NoNumberAfterAWordBeyondTheFirstRecord", "Name", 4, false, false, "Midterm Final", ""},
        HintCase{"HeadingsOnTheLineTheyAreOn",
                 "Name",
                 4,
                 true,
                 false,
                 " Midterm Final",
                 "fails: line 4 looks like a row of column headings: remove it\n"},
        HintCase{"ACommaAndNoDigit", "Ann", 1, true, true, ", 60", ""}),
    [](const testing::TestParamInfo<HintCase>& c) { return std::string(c.param.what); });

}  // namespace

}  // namespace fails

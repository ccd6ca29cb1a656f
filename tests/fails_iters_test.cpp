// SPDX-License-Identifier: MIT
// Tests of moving the failing students out of a class.

#include "fails_iters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fails {

namespace {

// A class from a pattern such as "PFFPF": record i is named by its position
// and passes (P, grade 80) or fails (F, grade 40).
std::vector<Student_info> make_class(const std::string& pattern)
{
    std::vector<Student_info> vs;
    vs.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The homework is g and g + 1, so its median is g + 0.5 and the weighted grade g + 0.2:
        // 80.2 passes and 40.2 fails, well away from the pass mark of 60.
        const double g = pattern[i] == 'P' ? 80 : 40;
        vs.push_back({std::string(1, pattern[i]) + std::to_string(i), g, g, {g, g + 1}});
    }
    return vs;
}

// Names carry their position, so comparing the lists checks both which records are there and their
// order.
std::vector<std::string> names(const std::vector<Student_info>& vs)
{
    std::vector<std::string> n;
    n.reserve(vs.size());
    for (const Student_info& s : vs)
        n.push_back(s.name);
    return n;
}

struct ExtractCase {
    std::string pattern;
    std::vector<std::string> failing;
    std::vector<std::string> passing;
};

class ExtractFailsTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractFailsTest, SplitsKeepingOrder)
{
    const ExtractCase& c = GetParam();
    std::vector<Student_info> vs = make_class(c.pattern);
    // The call also changes vs, which afterwards holds the passing students, so vs is compared
    // only after it.
    const std::vector<Student_info> fails = extract_fails(vs);
    EXPECT_EQ(names(fails), c.failing);
    EXPECT_EQ(names(vs), c.passing);
    // The homework was made from the midterm, so a record that ended up with another's grades
    // shows here: a midterm of 40 needs {40, 41}.
    for (const Student_info& s : fails)
        EXPECT_EQ(s.homework, (std::vector<double>{s.midterm, s.midterm + 1}));
    for (const Student_info& s : vs)
        EXPECT_EQ(s.homework, (std::vector<double>{s.midterm, s.midterm + 1}));
}

using V = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(Patterns, ExtractFailsTest,
                         testing::Values(ExtractCase{"", {}, {}},
                                         ExtractCase{"PP", {}, {"P0", "P1"}},
                                         ExtractCase{"FFF", {"F0", "F1", "F2"}, {}},
                                         ExtractCase{"PFFPF", {"F1", "F2", "F4"}, {"P0", "P3"}},
                                         ExtractCase{"FPPFP", {"F0", "F3"}, {"P1", "P2", "P4"}}));

TEST(ExtractFailsTest, NoHomeworkThrows)
{
    std::vector<Student_info> vs = make_class("PF");
    // Both exam grades would pass, so the empty homework is the one thing that can make the call
    // throw.
    vs.push_back({"Dave", 80, 90, {}});
    EXPECT_THROW(extract_fails(vs), std::domain_error);
}

}  // namespace

}  // namespace fails

// SPDX-License-Identifier: MIT
// Tests of the distribution of a run's grades: each grade's point, the
// JSON the page reads, and whole runs held to the plain way.

#include "distribution.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "grade_text.h"
#include "outcome.h"
#include "random_class.h"
#include "reference.h"
#include "run.h"
#include "support.h"

namespace fails {

namespace {

// Holds the distribution code to fixed cases first, then to a slow plain way. One table gives
// grades and the slot that point_slot must choose for each; two tests check the JSON text exactly.
// The run tests feed the same class text to gathering_run, which takes a chunk size and a Simd,
// and to reference_run, and pass the two distributions to differences, whose empty answer means
// that they agree.
struct PointCase {
    const char* what;
    double grade;
    std::size_t slot;
};

class PointSlotTest : public testing::TestWithParam<PointCase> {};

TEST_P(PointSlotTest, CountsAGradeAtThePointOfItsTextAndAFailingOneBelow60)
{
    const PointCase& c = GetParam();
    // The second argument says whether the grade fails. For a NaN, c.grade < 60 is false, so it
    // goes in as not failing.
    EXPECT_EQ(point_slot(c.grade, c.grade < 60), c.slot);
}

const double infinity = std::numeric_limits<double>::infinity();

// From 0 up, a slot is the whole point of the written grade plus one: 59.5 gives 59 + 1 = 60. Slot
// 0 takes what is below zero, even -1e-7, and slot 101 takes 100, all above it and NaN. Failing
// overrides the text: 59.99996 is written 60, which would be slot 61, but it must stay in slot 60.
// The descriptions hold spaces, which a test name may not, hence case_name.
INSTANTIATE_TEST_SUITE_P(
    Grades, PointSlotTest,
    testing::Values(PointCase{"zero", 0, 1}, PointCase{"negative zero", -0.0, 1},
                    PointCase{"a tiny grade written with an exponent", 1e-5, 1},
                    PointCase{"a tiny negative grade", -1e-7, 0},
                    PointCase{"a negative grade", -0.5, 0},
                    PointCase{"minus infinity", -infinity, 0}, PointCase{"a half", 59.5, 60},
                    PointCase{"a grade written rounded up to a whole point", 9.999996, 11},
                    PointCase{"a failing grade written 60", 59.99996, 60},
                    PointCase{"the largest double below 60", nudged(60, -1), 60},
                    PointCase{"the pass mark", 60, 61},
                    PointCase{"a passing grade written 62", 61.99996, 63},
                    PointCase{"a grade written 100", 99.99996, 101},
                    PointCase{"above 100", 100.5, 101}, PointCase{"infinity", infinity, 101},
                    PointCase{"not a number", std::numeric_limits<double>::quiet_NaN(), 101}),
    [](const testing::TestParamInfo<PointCase>& p) { return case_name(p.param.what); });

TEST(DistributionJsonTest, WritesTheCountsAndNamesAsTheBrowserDecodesTheirBytes)
{
    Distribution d;
    add_graded(d, "Zed", 10);
    add_graded(d, "a\"b\\c\x01", 60.5);
    add_graded(d, "\xC3\xA9mile\xF0\x9F\x98\x80", 61.25);
    // Each maximal ill-formed part is one replacement: two lone bytes, a
    // character cut short, and a surrogate's three bytes; and a NUL.
    add_graded(d, std::string("\xFF\xFE|\xE2\x82|\xED\xA0\x80|\0", 11), 60);
    finish_distribution(d);
    d.partial = true;
    std::string counts;
    // Slot 11 holds Zed's 10, slot 61 both 60.5 and 60, and slot 62 the 61.25; every other slot
    // must still be written, as 0.
    for (std::size_t i = 0; i < point_slots; ++i)
        counts += std::string(i == 0 ? "" : ",") + (i == 11   ? "1"
                                                    : i == 61 ? "2"
                                                    : i == 62 ? "1"
                                                              : "0");
    // Zed is graded but fails, so near lists three of the four names.
    EXPECT_EQ(distribution_json(d),
              "{\"graded\":4,\"failing\":1,\"counts\":[" + counts +
                  "],\"near\":[{\"name\":\"a\\\"b\\\\c\\u0001\",\"grade\":60.5},"
                  "{\"name\":\"\xC3\xA9mile\xF0\x9F\x98\x80\",\"grade\":61.25},"
                  "{\"name\":\"\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD"
                  "\xEF\xBF\xBD|\\u0000\",\"grade\":60}],\"near_count\":3,\"partial\":true}");
}

TEST(DistributionJsonTest, EndsTheOutcomeWhereTheRunGaveOne)
{
    Run_outcome outcome;
    // Taken before the distribution is set, so that the closing brace can be cut off and the new
    // member put in its place.
    const std::string without = outcome_json(outcome);
    outcome.distribution = Distribution{};
    EXPECT_EQ(outcome_json(outcome),
              without.substr(0, without.size() - 1) +
                  ",\"distribution\":" + distribution_json(*outcome.distribution) + "}");
}

// Two doubles that are written alike give the same text, so differences accepts them as the same
// grade.
std::string text_of(double g)
{
    char text[32];
    return std::string(text, put_grade(text, text + sizeof text, g));
}

// Says how got differs from want, or nothing.
std::string differences(const std::optional<Distribution>& got,
                        const std::optional<Distribution>& want)
{
    // Presence is settled first: past these two checks both hold a value, and either may be
    // dereferenced.
    if (got.has_value() != want.has_value())
        return got ? "a distribution where none is due" : "no distribution";
    if (!got)
        return "";
    std::ostringstream said;
    if (got->graded != want->graded || got->failing != want->failing)
        said << "graded " << got->graded << " and failing " << got->failing << ", not "
             << want->graded << " and " << want->failing << "; ";
    for (std::size_t i = 0; i < point_slots; ++i)
        if (got->counts[i] != want->counts[i])
            said << "slot " << i << " counts " << got->counts[i] << ", not " << want->counts[i]
                 << "; ";
    // near_count and the length of near are separate facts: the count goes on past the students
    // that are named.
    if (got->near_count != want->near_count || got->near.size() != want->near.size())
        said << got->near_count << " near, " << got->near.size() << " named, not "
             << want->near_count << " and " << want->near.size() << "; ";
    // Stops at the shorter list, so that a difference in length, already reported above, does not
    // lead to a read past the end.
    for (std::size_t i = 0; i < got->near.size() && i < want->near.size(); ++i)
        if (got->near[i].name != want->near[i].name ||
            text_of(got->near[i].grade) != text_of(want->near[i].grade))
            said << "near " << i << " is " << got->near[i].name << " "
                 << text_of(got->near[i].grade) << ", not " << want->near[i].name << " "
                 << text_of(want->near[i].grade) << "; ";
    if (got->partial != want->partial)
        said << "partial " << got->partial << "; ";
    return said.str();
}

// Returns the same Outcome type as reference_run, so that a test can compare the two field by
// field.
Outcome gathering_run(const std::string& text, std::size_t chunk, Simd simd)
{
    Chunked_buffer buffer(text, chunk);
    std::istream in(&buffer);
    std::ostringstream out, err;
    Run_outcome outcome;
    const int status = run(in, out, err, outcome, simd, Gather::distribution);
    return Outcome{out.str(), err.str(), status, outcome.distribution};
}

class RunDistributionTest : public testing::TestWithParam<Simd> {};

TEST_P(RunDistributionTest, GivesWhatThePlainWayGivesOnRandomClasses)
{
    const Simd simd = GetParam();
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    Random_class random(39);
    for (int round = 0; round < 200; ++round) {
        // The cycles differ in length, so rounds mix their settings: round 61 passes 2, 61 and
        // true to make, and 40 as the chunk.
        const std::string text =
            random.make(1 + static_cast<std::size_t>(round % 60), round % 101, round % 3 != 0);
        const Outcome want = reference_run(text);
        const Outcome got = gathering_run(text, static_cast<std::size_t>(round % 5) * 40, simd);
        // Compared first, with the class text in the message; a failed ASSERT ends the test, so
        // only one text is printed.
        ASSERT_EQ(differences(got.distribution, want.distribution), "")
            << "round " << round << ":\n"
            << text;
        ASSERT_EQ(got.out, want.out) << "round " << round;
        ASSERT_EQ(got.err, want.err) << "round " << round;
        ASSERT_EQ(got.status, want.status) << "round " << round;
    }
}

TEST_P(RunDistributionTest, NamesTheFirstHundredNearTheMarkInNameOrder)
{
    // 900 students passing by less than 2 points, plain and not, each
    // name three times running with other grades: the last 150 names
    // first, in falling order, which those after them push out; then the
    // first 150 in rising order, so that the hundredth named and the next
    // share a name, and the next is the one added last.
    const Simd simd = GetParam();
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    // Low fails with 10s throughout, so it is graded without being near the mark.
    std::string text = "Low 10 10 10\n";
    const char* const grades[] = {" 60 60 60\n", " 61.5 61 60 62\n", "\t60.25 61 61 61\n"};
    for (int i = 0; i < 300; ++i) {
        // Runs 299 down to 150, then 0 up to 149. Adding 1000 keeps each number at four digits, so
        // name order is number order. With three records a name, N1000 to N1032 fill 99 places,
        // and the hundredth falls to one of N1033's three.
        const int n = i < 150 ? 299 - i : i - 150;
        for (const char* const g : grades)
            text += "N" + std::to_string(1000 + n) + g;
    }
    const Outcome got = gathering_run(text, 1 << 12, simd);
    const Outcome want = reference_run(text);
    // Checks the reference itself, 300 names times 3, so that the two ways cannot agree merely
    // because the text missed the case.
    EXPECT_EQ(want.distribution->near_count, 900U);
    EXPECT_EQ(differences(got.distribution, want.distribution), "");
}

INSTANTIATE_TEST_SUITE_P(Widths, RunDistributionTest, testing::ValuesIn(every_simd()),
                         [](const testing::TestParamInfo<Simd>& s) { return simd_name(s.param); });

}  // namespace

}  // namespace fails

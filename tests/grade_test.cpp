// SPDX-License-Identifier: MIT
// Tests of the grading rule and of the test for failing.

#include "grade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "grade_text.h"

namespace fails {

namespace {

struct GradeCase {
    double midterm;
    double final;
    std::vector<double> homework;
    double grade;  // exact
    bool fails;
};

class GradeTest : public testing::TestWithParam<GradeCase> {};

TEST_P(GradeTest, WeighsMedianOfHomework)
{
    const GradeCase& c = GetParam();
    const Student_info s{"Ann", c.midterm, c.final, c.homework};
    EXPECT_EQ(grade(s), c.grade);
    EXPECT_EQ(grade(c.midterm, c.final, c.homework), c.grade);
    EXPECT_EQ(fgrade(s), c.fails);
    double g = 0;
    EXPECT_EQ(failing_grade(s, g), c.fails);
    if (c.fails) {
        EXPECT_EQ(g, c.grade);
    }
}

const double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Records, GradeTest,
    testing::Values(GradeCase{50, 60, {70, 40, 55}, 56, true},
                    GradeCase{60, 65, {75, 70}, 67, false}, GradeCase{40, 50, {75, 70}, 57, true},
                    GradeCase{90, 40, {65, 65, 90, 20}, 60, false},
                    GradeCase{60, 60, {60}, 60, false}, GradeCase{55, 60, {60}, 59, true},
                    // Formed with a 64-bit significand this is exactly 60; in plain
                    // doubles it would be the largest double below 60.
                    GradeCase{81, 81, {28.5}, 60, false}, GradeCase{100, 90, {0}, 56, true},
                    GradeCase{100, 100, {-20, 100, 40}, 76, false},
                    GradeCase{0, 0, {1e308, 1e308}, inf, false},
                    GradeCase{0, 0, {-1e308, -1e308}, -inf, true},
                    // The lowest homework grade would pass, but the median of the
                    // two overflows below it.
                    GradeCase{1e308, 1e308, {-1e308, -1e308}, -inf, true}));

TEST(GradeTest, ThreeNumbersRoundOnceToDouble)
{
    EXPECT_EQ(grade(0, 0, 0), 0.0);
    EXPECT_TRUE(std::signbit(grade(-0.0, -0.0, -0.0)));
    // The weights add up to a little more than 1: the sum passes the largest
    // double, and only the final rounding overflows.
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(grade(max, max, max), inf);
}

TEST(FgradeTest, LargestDoubleBelowSixtyFails)
{
    const double below = std::nextafter(60.0, 0.0);
    // 0.4 x + 0.4 x + 0.2 x with x just below 60 stays just below 60.
    EXPECT_TRUE(fgrade(Student_info{"Ann", below, below, {below}}));
    EXPECT_LT(grade(below, below, below), 60.0);
}

TEST(GradeTest, NoHomeworkThrowsItsOwnMessage)
{
    const Student_info s{"Dave", 80, 90, {}};
    for (auto f : {+[](const Student_info& x) { return grade(x) < 0; },
                   &fgrade,
                   +[](const Student_info& x) {
                       double g;
                       return failing_grade(x, g);
                   }}) {
        try {
            f(s);
            ADD_FAILURE() << "no exception";
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), "student has done no homework");
        }
    }
}

// Whether the plain record of grades in hundredths (the midterm, the
// final, the homework) is judged as the record of the same grades read as
// doubles is: failing alike, with the same bits of grade. Says where not.
std::string judged_apart(std::uint32_t midterm, std::uint32_t final,
                         const std::vector<std::uint32_t>& homework)
{
    Plain_record r{};
    r.name = "S";
    r.hundredths[0] = midterm;
    r.hundredths[1] = final;
    Student_info s{"S", midterm / 100.0, final / 100.0, {}};
    r.lowest_homework = UINT32_MAX;
    for (const std::uint32_t h : homework) {
        r.hundredths[2 + r.homework_count++] = h;
        r.lowest_homework = std::min(r.lowest_homework, h);
        s.homework.push_back(h / 100.0);
    }
    double plain = -1, general = -2;
    const bool a = failing_grade(r, plain);
    const bool b = failing_grade(s, general);
    // And in whole numbers: failing below 30,000, with the text of twice
    // as many thousandths; passing above.
    const std::uint64_t scaled = scaled_grade(r);
    char text[32], thousandths[32];
    const std::string general_text(text, put_grade(text, text + sizeof text, general));
    const bool scaled_agrees =
        scaled == 30000 ||
        (scaled < 30000
             ? b && general_text ==
                        std::string(
                            thousandths,
                            put_thousandths(thousandths, static_cast<std::uint32_t>(2 * scaled)))
             : !b);
    std::uint64_t plain_bits, general_bits;
    std::memcpy(&plain_bits, &plain, sizeof plain_bits);
    std::memcpy(&general_bits, &general, sizeof general_bits);
    if (a == b && (!a || plain_bits == general_bits) && scaled_agrees)
        return "";
    std::ostringstream why;
    why << midterm << " " << final << " [";
    for (const std::uint32_t h : homework)
        why << " " << h;
    why << " ] in hundredths: plain " << a << " " << plain << ", record " << b << " " << general
        << ", 500 times the grade " << scaled;
    return why.str();
}

TEST(FailingGradeTest, PlainRecordJudgedAsTheRecordNextToSixty)
{
    // 500 times the grade is a whole number of hundredths, S = midterm + 2
    // final + the middle pair of the homework: S from 29,990 to 30,010,
    // where the integers stop deciding and the doubles round, with 1 to
    // 32 homework grades (the most a plain record holds).
    std::mt19937_64 rng(2026);
    for (std::uint64_t s = 29990; s <= 30010; ++s) {
        for (std::size_t n = 1; n <= plain_homework_max; ++n) {
            for (int round = 0; round < 4; ++round) {
                std::vector<std::uint32_t> hw;
                for (std::size_t i = 0; i < n; ++i)
                    hw.push_back(static_cast<std::uint32_t>(rng() % 15001));
                std::vector<std::uint32_t> sorted = hw;
                std::sort(sorted.begin(), sorted.end());
                const std::uint64_t pair = sorted[(n - 1) / 2] + sorted[n / 2];
                const auto final = static_cast<std::uint32_t>(rng() % ((s - pair) / 2 + 1));
                const auto midterm =
                    static_cast<std::uint32_t>(s - pair - 2 * std::uint64_t{final});
                ASSERT_EQ(judged_apart(midterm, final, hw), "");
            }
        }
    }
}

TEST(FailingGradeTest, PlainRecordJudgedAsTheRecordAtRandom)
{
    // Grades of 1 to 6 digits and up to 2 decimals, as a plain record
    // holds them.
    std::mt19937_64 rng(7);
    for (int round = 0; round < 50000; ++round) {
        const std::uint32_t top = round % 2 == 0 ? 10001 : 100000000;
        std::vector<std::uint32_t> hw(1 + rng() % plain_homework_max);
        for (std::uint32_t& h : hw)
            h = static_cast<std::uint32_t>(rng() % top);
        ASSERT_EQ(judged_apart(static_cast<std::uint32_t>(rng() % top),
                               static_cast<std::uint32_t>(rng() % top),
                               hw),
                  "");
    }
}

TEST(PrepareGradingTest, UndoesAnotherRoundingAndPrecision)
{
    // 81, 81 and 28.5 give exactly 60 only when the sum is formed with a
    // 64-bit significand and rounded to nearest: rounded upwards it is the
    // double after 60, at 53 bits the double before.
    std::fesetround(FE_UPWARD);
#if defined(FE_PC53_ENV)
    std::fesetenv(FE_PC53_ENV);  // the state a Windows thread may start in
#endif
    ASSERT_TRUE(prepare_grading());
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(grade(81, 81, 28.5), 60);
}

}  // namespace

}  // namespace fails

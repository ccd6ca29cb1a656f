// SPDX-License-Identifier: MIT
// The grading rule: the three forms of grade, and the test for failing.

#include "grade.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <limits>
#include <stdexcept>

#include "extended.h"
#include "median.h"

namespace fails {

// Where long double is not the extended format (or the build asks for it),
// the integer emulation gives the same grade bit for bit.
#if defined(FAILS_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
#define FAILS_GRADE_IN_SOFTWARE 1
#endif

double grade(double midterm, double final, double homework)
{
    // The weights are the doubles nearest 0.2 and 0.4, widened exactly: the
    // grade a student gets does not depend on the precision of a literal.
    const double w_midterm = 0.2;
    const double w_final = 0.4;
    const double w_homework = 0.4;
#if defined(FAILS_GRADE_IN_SOFTWARE)
    return to_double(add(add(multiply(w_midterm, midterm), multiply(w_final, final)),
                         multiply(w_homework, homework)));
#else
    return static_cast<double>(static_cast<long double>(w_midterm) * midterm +
                               static_cast<long double>(w_final) * final +
                               static_cast<long double>(w_homework) * homework);
#endif
}

double grade(double midterm, double final, const std::vector<double>& hw)
{
    if (hw.empty())
        throw std::domain_error("student has done no homework");
    return grade(midterm, final, median_of(hw));
}

double grade(const Student_info& s)
{
    return grade(s.midterm, s.final, s.homework);
}

bool fgrade(const Student_info& s)
{
    return failing(grade(s));
}

bool prepare_grading()
{
#if defined(FE_PC64_ENV)
    // MinGW-w64 names the x87 state with a 64-bit significand; its
    // default is whatever the start-up code left.
    std::fesetenv(FE_PC64_ENV);
#else
    std::fesetenv(FE_DFL_ENV);
#endif
#if defined(FAILS_GRADE_IN_SOFTWARE)
    return true;
#else
    // 1 + 2^-63 is 1 at any shorter significand; volatile keeps the sum
    // from being formed by the compiler.
    volatile long double sum = 1;
    sum = sum + LDBL_EPSILON;
    return sum != 1;
#endif
}

bool failing(double grade)
{
    return grade < 60;
}

bool failing_grade(const Student_info& s, double& g)
{
    // A grade never falls as the homework grade rises, and the median of a
    // list is no lower than its lowest grade (unless the sum of its middle
    // two overflows, which takes grades below half the lowest double): a
    // student whose lowest homework grade passes passes, and the median,
    // the costliest part of grading, is not needed.
    const std::vector<double>& hw = s.homework;
    if (!hw.empty()) {
        double low = hw[0];
        for (const double x : hw)
            low = x < low ? x : low;
        if (low >= -std::numeric_limits<double>::max() / 2 &&
            !failing(grade(s.midterm, s.final, low)))
            return false;
    }
    g = grade(s);
    return failing(g);
}

namespace {

// The double that >> reads from the numeral of h hundredths: both operands
// are exact, so the one rounding of the quotient is the numeral's.
double from_hundredths(std::uint32_t h)
{
    return static_cast<double>(h) / 100;
}

}  // namespace

bool failing_grade(const Plain_record& r, double& g)
{
    // 500 times the grade is the midterm + 2 final + 2 homework in
    // hundredths, a whole number, where the grade as formed differs from
    // the exact one by far less than 0.002 (the grades are below 10^6):
    // at 30,001 or more the student passes, whatever the rounding. As in
    // the other form, the lowest homework grade decides most records
    // without a median.
    const std::uint32_t* const hw = r.hundredths + 2;
    const std::size_t n = r.homework_count;
    const std::uint64_t both = std::uint64_t{r.hundredths[0]} + 2 * std::uint64_t{r.hundredths[1]};
    if (both + 2 * std::uint64_t{r.lowest_homework} >= 30001)
        return false;
    // The grades are never -0, so their order as numbers is the order
    // median sorts them in, and its median is formed from the same doubles.
    const std::pair<std::uint32_t, std::uint32_t> middle = middle_pair(hw, n);
    if (both + middle.first + middle.second >= 30001)
        return false;
    // Of an odd count the middle pair is one grade twice, whose sum halved
    // is that grade exactly: no branch on the count.
    const double median = (from_hundredths(middle.second) + from_hundredths(middle.first)) / 2;
    g = grade(from_hundredths(r.hundredths[0]), from_hundredths(r.hundredths[1]), median);
    return failing(g);
}

std::uint64_t scaled_grade(const Plain_record& r, Middle_pair_function middle)
{
    // The median is at least the lowest grade, which decides most records
    // without one.
    const std::uint64_t both = std::uint64_t{r.hundredths[0]} + 2 * std::uint64_t{r.hundredths[1]};
    const std::uint64_t at_least = both + 2 * std::uint64_t{r.lowest_homework};
    if (at_least > 30000)
        return at_least;
    const std::pair<std::uint32_t, std::uint32_t> pair = middle(r.hundredths + 2, r.homework_count);
    return both + pair.first + pair.second;
}

}  // namespace fails

// SPDX-License-Identifier: MIT
// Tests of a grade's text in the report.

#include "grade_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace fails {

namespace {

// What printf's %g writes of g.
std::string printf_g(double g)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", g);
    return text;
}

TEST(PutGradeTest, WritesWhatPrintfWritesAtTheEdgesOfEveryRange)
{
    // The edges of fixed notation, carries to another digit, exact halves
    // (which %g rounds to even), their neighbours, and values on both sides
    // of each power of ten; then random values over six decades.
    std::vector<double> grades{1,         -1,        0.999999,  0.9999995,  1.0000005,  999998.9,
                               999998.5,  999999,    -999999,   999999.4,   999999.5,   1e6,
                               9.9999996, 9.9999994, 99999.95,  99999.949,  12345.25,   12345.75,
                               -12345.25, 2.5,       56.0050,   59.9999995, 59.9999994, 0.0001,
                               100.0001,  1e5 - 0.5, 1e5 + 0.5, 123456.5,   123457.5,   0.5};
    // Whole thousandths, and values a little off them: those within 10^-10
    // are written as the thousandths, those further off as themselves,
    // which just below a power of ten takes 6e-10.
    for (double t : {0.001, 0.005, 0.05, 0.999, 1.0, 1.25, 59.998, 100.0, 999.0, 999.999, 1000.0})
        for (double d : {-6e-9, -6e-10, -6e-11, 0.0, 6e-11, 6e-10, 6e-9})
            grades.push_back(t + d);
    for (double t : {999.9994999, 999.9995, 999.9996, 0.0009999999995})
        grades.push_back(t);
    for (double p = 1; p <= 1e6; p *= 10)
        for (double d : {-1e-9, 0.0, 1e-9})
            grades.push_back(std::nextafter(p, 0.0) + d);
    std::mt19937_64 random(2026);
    for (int i = 0; i < 20000; ++i)
        grades.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-1, 6.1)(random)));
    for (int i = 0; i < 20000; ++i)
        grades.push_back(std::uniform_int_distribution<int>(1, 999999)(random) / 8.0);
    for (const double g : grades) {
        char text[32];
        char* const end = put_grade(text, text + sizeof text, g);
        ASSERT_EQ(std::string(text, end), printf_g(g)) << "grade " << g;
    }
}

TEST(PutGradeTest, WritesEveryThousandthAsPrintfWritesIt)
{
    // Every thousandth from -999.999 to 999.999, each also off by less
    // than 10^-10 or by more, by turns: those are written from the texts of
    // the thousandths or by the other paths, and all as %g writes them.
    const double off[] = {-2e-10, -5e-11, 5e-11, 2e-10};
    int mismatches = 0;
    for (int k = -999999; k <= 999999 && mismatches < 10; ++k) {
        const double t = k / 1000.0;
        for (const double g : {t, t + off[k & 3]}) {
            char ours[32], theirs[32];
            char* const end = put_grade(ours, ours + sizeof ours, g);
            const int n = std::snprintf(theirs, sizeof theirs, "%g", g);
            if (end - ours != n || std::memcmp(ours, theirs, static_cast<std::size_t>(n)) != 0) {
                ADD_FAILURE() << "grade " << g << " (" << k << " thousandths): wrote "
                              << std::string(ours, end) << ", %g writes " << theirs;
                ++mismatches;
            }
        }
    }
}

}  // namespace

}  // namespace fails

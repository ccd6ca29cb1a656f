// SPDX-License-Identifier: MIT
// Tests of the report: the order of names, the lines, the flushes.

#include "report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A report of students who all fail with grade 50, from their names.
Report report_of(const std::vector<std::string>& names)
{
    Report r;
    for (const std::string& n : names)
        add_line(r, Student_info{n, 50, 50, {50}});
    return r;
}

std::string written(const Report& r)
{
    std::ostringstream out;
    EXPECT_TRUE(write_lines(out, r));
    return out.str();
}

// Where two reports first differ, as their lines there: a report too long
// for the whole of it to be shown.
std::string first_difference(const std::string& got, const std::string& expected)
{
    std::istringstream a(got), b(expected);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(a, x));
        const bool more_b = static_cast<bool>(std::getline(b, y));
        if (!more_a && !more_b)
            return "no difference";
        if (more_a != more_b || x != y)
            return "line " + std::to_string(line) + ": got '" + (more_a ? x : "(end)") +
                   "', expected '" + (more_b ? y : "(end)") + "'";
    }
}

TEST(SortLinesTest, OrdersByTheBytesOfTheWholeName)
{
    // Names that tie in their first 8 or 16 bytes, that hold NUL bytes or
    // bytes above 127, that are prefixes of one another, short and long.
    const std::string sixteen = "abcdefghijklmnop";
    std::vector<std::string> names{"Zoe",
                                   "adam",
                                   "Ann",
                                   "Anna",
                                   std::string("Ann\0", 4),
                                   std::string("Ann\0\0\0\0\0\0x", 10),
                                   "\x80",
                                   "\xff",
                                   "abcdefgh",
                                   "abcdefghi",
                                   sixteen,
                                   sixteen + "q",
                                   sixteen + "a",
                                   sixteen + std::string(1, '\0'),
                                   sixteen + "qq",
                                   sixteen + "q" + std::string(100, 'z'),
                                   sixteen + "q" + std::string(99, 'z'),
                                   std::string(40, 'x'),
                                   std::string(40, 'x'),
                                   "9"};
    Report r = report_of(names);
    sort_lines(r);
    std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
    std::string expected;
    for (const std::string& n : names)
        expected += n + " 50\n";
    EXPECT_EQ(written(r), expected);
}

TEST(SortLinesTest, OrdersManyNamesAsStringsDoAndEqualOnesAsAdded)
{
    // Enough names that they are sorted byte by byte of their keys, the
    // first byte in place and the rest aside: from a few bytes (NUL and
    // bytes above 127 among them), of lengths around 8 and 16, so that keys
    // tie whole, names are prefixes of others, and equal names recur; the
    // grade tells each line's place in the input.
    const char bytes[] = {'\0', 'A', 'a', 'b', '\x7F', '\x80', '\xFF'};
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof bytes) - 1);
    std::uniform_int_distribution<int> length(1, 20);
    std::vector<std::pair<std::string, int>> lines;
    Report r;
    for (int i = 0; i < 100000; ++i) {
        std::string name(static_cast<std::size_t>(length(random)), 'a');
        for (char& c : name)
            c = bytes[pick(random) % (i % 3 == 0 ? 2 : 7)];
        lines.emplace_back(name, i);
        add_line(r, Student_info{name, 0, 0, {0}}, i);
    }
    sort_lines(r);
    std::stable_sort(
        lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string expected;
    for (const auto& [name, i] : lines)
        expected += name + " " + std::to_string(i) + "\n";
    const std::string report = written(r);
    EXPECT_TRUE(report == expected) << first_difference(report, expected);
}

TEST(SortLinesTest, KeepsEqualNamesInTheOrderAdded)
{
    // Enough equal names, short and long, among others, that a sort which
    // does not keep them in order would shuffle them; the grade tells each
    // one's place in the input.
    const std::string long_name(30, 'L');
    Report r;
    std::string expected_short, expected_long;
    for (int i = 0; i < 300; ++i) {
        const double g = i;
        add_line(r, Student_info{i % 3 == 0 ? "Sam" : long_name, g / 0.2, 0, {0}});
        add_line(r, Student_info{"Z" + std::to_string(300 - i), 0, 0, {0}});
        (i % 3 == 0 ? expected_short : expected_long) +=
            (i % 3 == 0 ? "Sam " : long_name + " ") + std::to_string(i) + "\n";
    }
    sort_lines(r);
    const std::string report = written(r);
    EXPECT_EQ(report.substr(0, expected_long.size()), expected_long);
    EXPECT_EQ(report.substr(expected_long.size(), expected_short.size()), expected_short);
}

TEST(WriteLinesTest, WritesNameSpaceGradeNewline)
{
    Report r;
    add_line(r, Student_info{"Carol", 50, 60, {40, 55, 70}});
    add_line(r, Student_info{"Ian", -10000000, 0, {0}});
    add_line(r, Student_info{"Jo", 0.0001, 0, {0}});
    add_line(r, Student_info{"Ann", 0, 0, {-1e308, -1e308}});
    EXPECT_EQ(written(r), "Carol 56\nIan -2e+06\nJo 2e-05\nAnn -inf\n");
}

// What printf's %g writes of g.
std::string printf_g(double g)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", g);
    return text;
}

TEST(WriteLinesTest, WritesGradesAsPrintfDoesAtTheEdgesOfEveryRange)
{
    // The edges of fixed notation, carries to another digit, exact halves
    // (which %g rounds to even), their neighbours, and values on both sides
    // of each power of ten; then random values over six decades.
    std::vector<double> grades{1,         -1,        0.999999,  0.9999995,  1.0000005,  999998.9,
                               999998.5,  999999,    -999999,   999999.4,   999999.5,   1e6,
                               9.9999996, 9.9999994, 99999.95,  99999.949,  12345.25,   12345.75,
                               -12345.25, 2.5,       56.0050,   59.9999995, 59.9999994, 0.0001,
                               100.0001,  1e5 - 0.5, 1e5 + 0.5, 123456.5,   123457.5,   0.5};
    for (double p = 1; p <= 1e6; p *= 10)
        for (double d : {-1e-9, 0.0, 1e-9})
            grades.push_back(std::nextafter(p, 0.0) + d);
    std::mt19937_64 random(2026);
    for (int i = 0; i < 20000; ++i)
        grades.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-1, 6.1)(random)));
    for (int i = 0; i < 20000; ++i)
        grades.push_back(std::uniform_int_distribution<int>(1, 999999)(random) / 8.0);
    Report r;
    std::string expected;
    for (const double g : grades) {
        add_line(r, Student_info{"A", 0, 0, {0}}, g);
        expected += "A " + printf_g(g) + "\n";
    }
    EXPECT_EQ(written(r), expected);
}

// A buffer that takes a given number of flushes, then fails.
class Failing_sink : public std::stringbuf {
public:
    explicit Failing_sink(int good_syncs) : left_(good_syncs) {}
    int syncs = 0;

protected:
    int sync() override
    {
        ++syncs;
        return left_-- > 0 ? 0 : -1;
    }

private:
    int left_;
};

TEST(WriteLinesTest, FlushesEachLineAndStopsAtTheFirstThatFails)
{
    const Report r = report_of({"A", "B", "C", "D"});
    Failing_sink sink(2);
    std::ostream out(&sink);
    EXPECT_FALSE(write_lines(out, r));
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(sink.syncs, 3);
    EXPECT_EQ(sink.str(), "A 50\nB 50\nC 50\n");

    Failing_sink fine(10);
    std::ostream all(&fine);
    EXPECT_TRUE(write_lines(all, r));
    EXPECT_EQ(fine.syncs, 4);  // one flush a line
}

}  // namespace

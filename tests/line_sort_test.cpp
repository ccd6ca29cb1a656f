// SPDX-License-Identifier: MIT
// Tests of the order of the report's lines.

#include "line_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report_support.h"

namespace fails {

namespace {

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

TEST(SortLinesTest, OrdersClassesOfEverySizeAsAStableSortDoes)
{
    // Names from a few bytes (NUL and bytes above 127 among them), of
    // lengths around 8 and 16, so that keys tie whole, names are prefixes
    // of others, and equal names recur; the grade tells each line's place
    // in the input. Classes of each size the sort treats its own way: a
    // range under 48 lines, ranges of hundreds whose tags are sorted a
    // byte at a time, ranges of thousands sorted 12 bits at a time, and one
    // group of a first byte over 65,536 lines, split in place; with a
    // common prefix the bytes that decide lie in the key's second half,
    // and where names agree in their first 7 or 15 bytes, the split leaves
    // ranges sorted from the start of the key's second half, or past it.
    const std::pair<std::string, int> classes[] = {{"", 40},
                                                   {"", 2000},
                                                   {"a", 30000},
                                                   {"", 100000},
                                                   {"abcdefghij", 100000},
                                                   {"abcdefg", 70000},
                                                   {"abcdefghijklmno", 70000}};
    for (const auto& [prefix, count] : classes) {
        const char bytes[] = {'\0', 'A', 'a', 'b', '\x7F', '\x80', '\xFF'};
        std::mt19937 random(2026);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof bytes) - 1);
        std::uniform_int_distribution<int> length(1, 20);
        std::vector<std::pair<std::string, int>> lines;
        Report r;
        for (int i = 0; i < count; ++i) {
            std::string name(static_cast<std::size_t>(length(random)), 'a');
            for (char& c : name)
                c = bytes[pick(random) % (i % 3 == 0 ? 2 : 7)];
            name.insert(0, prefix);
            lines.emplace_back(name, i);
            add_line(r, Student_info{name, 0, 0, {0}}, i);
        }
        sort_lines(r);
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return a.first < b.first;
        });
        std::string expected;
        for (const auto& [name, i] : lines)
            expected += name + " " + std::to_string(i) + "\n";
        const std::string report = written(r);
        EXPECT_TRUE(report == expected) << "prefix '" << prefix << "', " << count
                                        << " names: " << first_difference(report, expected);
    }
}

TEST(SortLinesTest, KeepsLinesWhoseKeysTieWholeInTheOrderAdded)
{
    // One name of one byte alone, so that every line's key ties whole, in
    // ranges sorted by comparison, by tags a byte at a time and by tags 12
    // bits at a time: the lines come out in the order added, each once.
    for (const int count : {47, 48, 300, 5000}) {
        Report r;
        std::string expected;
        for (int i = 0; i < count; ++i) {
            add_line(r, "a", i);
            expected += "a " + std::to_string(i) + "\n";
        }
        sort_lines(r);
        const std::string report = written(r);
        EXPECT_TRUE(report == expected)
            << count << " lines: " << first_difference(report, expected);
    }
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
        add_line(r, i % 3 == 0 ? "Sam" : long_name, g);
        add_line(r, "Z" + std::to_string(300 - i), 0);
        (i % 3 == 0 ? expected_short : expected_long) +=
            (i % 3 == 0 ? "Sam " : long_name + " ") + std::to_string(i) + "\n";
    }
    sort_lines(r);
    const std::string report = written(r);
    EXPECT_EQ(report.substr(0, expected_long.size()), expected_long);
    EXPECT_EQ(report.substr(expected_long.size(), expected_short.size()), expected_short);
}

}  // namespace

}  // namespace fails

// SPDX-License-Identifier: MIT
// Tests of the parts' reports made one.

#include "report_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fails {

namespace {

// The plain way: every line of every report, in a stable sort by name.
std::string merged_plainly(const std::vector<std::string_view>& reports)
{
    std::vector<std::string> lines;
    for (const std::string_view r : reports)
        for (std::size_t at = 0; at < r.size();) {
            const std::size_t feed = r.find('\n', at);
            const std::size_t end = feed == std::string_view::npos ? r.size() : feed + 1;
            lines.emplace_back(r.substr(at, end - at));
            at = end;
        }
    const auto name = [](const std::string& line) {
        const std::string_view l = line;
        return l.substr(0, l.find(' '));
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return name(a) < name(b);
    });
    std::string out;
    for (const std::string& l : lines)
        out += l;
    return out;
}

TEST(MergeReportsTest, TakesLinesInNameOrderEqualNamesInTheReportsOrder)
{
    struct Case {
        std::vector<std::string_view> reports;
        std::string_view want;
    };
    const Case cases[] = {
        {{}, ""},
        {{"", ""}, ""},
        {{"a 1\n"}, "a 1\n"},
        {{"b 1\n", "", "a 2\n"}, "a 2\nb 1\n"},
        // Equal names: the earlier report's first, each report's in order.
        {{"a 1\na 2\n", "a 3\n", "a 4\n"}, "a 1\na 2\na 3\na 4\n"},
        {{"a 3\n", "a 1\na 2\n"}, "a 3\na 1\na 2\n"},
        // A proper prefix first; bytes as unsigned values, a control byte
        // before the space that ends a name.
        {{"ab 1\n", "a 2\n"}, "a 2\nab 1\n"},
        {{"a\x01 1\n", "a 2\n"}, "a 2\na\x01 1\n"},
        {{std::string_view("\xff 1\n"), "z 2\n"}, "z 2\n\xff 1\n"},
        {{std::string_view("a\0b 1\n", 6), "a 2\n"}, std::string_view("a 2\na\0b 1\n", 10)},
        // A last line with no line feed, a line with no space.
        {{"b 1", "a\n"}, "a\nb 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge_reports(c.reports), c.want);
        EXPECT_EQ(merged_plainly(c.reports), c.want);
    }
}

TEST(MergeReportsTest, MergesSortedReportsAsAStableSortOfTheirLines)
{
    // Names shorter and longer than 8 bytes, that tie in their first 8,
    // that hold bytes below the space or a NUL; lines short and long.
    std::mt19937 random(42);
    const std::string names[] = {"a",
                                 "ab",
                                 "a\x01",
                                 std::string("a\0b", 3),
                                 "b",
                                 "\x80",
                                 "\xff",
                                 "",
                                 "aaaaaaaa",
                                 "aaaaaaaa\x01",
                                 "aaaaaaaab",
                                 "aaaaaaaaaaaaaaaaaaa"};
    const std::size_t name_count = sizeof names / sizeof names[0];
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> texts(random() % 6);
        for (std::size_t k = 0; k < texts.size(); ++k) {
            std::string lines;
            for (std::size_t i = random() % 10; i > 0; --i)
                lines += names[random() % name_count] + " " + std::to_string(k) + "." +
                         std::to_string(i) + std::string(random() % 9, '0') + "\n";
            texts[k] = merged_plainly({lines});
        }
        const std::vector<std::string_view> reports(texts.begin(), texts.end());
        ASSERT_EQ(merge_reports(reports), merged_plainly(reports)) << "round " << round;
    }
}

}  // namespace

}  // namespace fails

// SPDX-License-Identifier: MIT
// Tests of the report: the lines and their flushes.

#include "report.h"

#include "grade.h"
#include "output_buffer.h"

#include "report_support.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fails {

namespace {

TEST(WriteLinesTest, WritesNameSpaceGradeNewline)
{
    Report r;
    for (const Student_info& s : {Student_info{"Carol", 50, 60, {40, 55, 70}},
                                  Student_info{"Ian", -10000000, 0, {0}},
                                  Student_info{"Jo", 0.0001, 0, {0}},
                                  Student_info{"Ann", 0, 0, {-1e308, -1e308}}})
        add_line(r, s, grade(s));
    EXPECT_EQ(written(r), "Ann -inf\nCarol 56\nIan -2e+06\nJo 2e-05\n");
}

// A buffer that takes a given number of flushes, then fails.
class Failing_sink : public std::stringbuf {
public:
    explicit Failing_sink(int good_syncs) : left_(good_syncs) {}
    int syncs = 0;
    std::vector<std::size_t> flushed_at;  // the bytes written at each flush

protected:
    int sync() override
    {
        ++syncs;
        flushed_at.push_back(static_cast<std::size_t>(pptr() - pbase()));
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

TEST(WriteLinesTest, FlushesEachLineOfManyWithNamesShortAndVeryLong)
{
    // A name of thousands of bytes is written apart from the rest of its
    // line: that may change neither the bytes nor the flushes. The lines
    // come by first byte, and as added within it.
    const std::size_t sizes[] = {1, 8, 16, 17, 100, 4095, 4096, 4097, 12000};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 400; ++i)
        names.emplace_back(sizes[i % 9], static_cast<char>('a' + i % 26));
    std::vector<std::string> in_order = names;
    std::stable_sort(in_order.begin(),
                     in_order.end(),
                     [](const std::string& a, const std::string& b) { return a[0] < b[0]; });
    std::string lines;
    std::vector<std::size_t> ends;
    for (const std::string& name : in_order) {
        lines += name + " 50\n";
        ends.push_back(lines.size());
    }
    const Report r = report_of(names);
    Failing_sink all(400);
    std::ostream out(&all);
    EXPECT_TRUE(write_lines(out, r));
    EXPECT_EQ(all.str(), lines);
    EXPECT_EQ(all.flushed_at, ends);

    Failing_sink some(250);
    std::ostream cut(&some);
    EXPECT_FALSE(write_lines(cut, r));
    EXPECT_EQ(some.str(), lines.substr(0, ends[250]));
}

TEST(WriteLinesTest, WritesStraightToStandardOutputsBufferTheSameLines)
{
    // Standard output's own buffer takes each line past the stream's
    // layers: the same bytes as through any stream, a name too long for
    // the line's room too, and a write that fails ends the report.
    const Report r = report_of({"Ann", "Bob", std::string(5000, 'x'), "Cy"});
    // A name of this run's own: the suites of other builds may run beside
    // it, in the same folder.
    const std::string path = testing::TempDir() + "report_test_direct." +
                             std::to_string(std::random_device{}()) + ".txt";
    for (const char* mode : {"wb", "rb"}) {
        // A file open only for reading takes no data.
        std::FILE* const file = std::fopen(path.c_str(), mode);
        ASSERT_NE(file, nullptr);
        std::setvbuf(file, nullptr, _IONBF, 0);
        {
            Output_buffer buffer(file);
            std::ostream out(&buffer);
            const bool writable = mode[0] == 'w';
            EXPECT_EQ(write_lines(out, r), writable) << mode;
            EXPECT_EQ(out.bad(), !writable) << mode;
            EXPECT_EQ(buffer.failure() != 0, !writable) << mode;
        }
        std::fclose(file);
        EXPECT_EQ(contents(path), written(r)) << mode;
    }
    std::remove(path.c_str());
}

}  // namespace

}  // namespace fails

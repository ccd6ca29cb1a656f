// SPDX-License-Identifier: MIT
// Tests of whole runs over string streams: reports, messages and statuses.

#include "run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "reference.h"
#include "support.h"

namespace fails {

namespace {

struct RunCase {
    const char* what;
    std::string in;
    std::string out;
    std::string err;
    int status;
};

class RunTest : public testing::TestWithParam<RunCase> {};

TEST_P(RunTest, ReportsOrSaysWhereTheClassFileIsWrong)
{
    const RunCase& c = GetParam();
    std::istringstream in(c.in);
    std::ostringstream out, err;
    EXPECT_EQ(run(in, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
}

// A class of many students, named so that input order is the reverse of
// name order; every third fails.
std::string large_class(int students)
{
    std::string text;
    for (int i = students; i-- > 0;) {
        const char* const grades = i % 3 == 0 ? " 40 40 40\n" : " 80 80 80\n";
        text += 'S';
        text += std::to_string(100000 + i);
        text += grades;
    }
    return text;
}

// The report of large_class(students).
std::string large_report(int students)
{
    std::string report;
    for (int i = 0; i < students; i += 3)
        report += "S" + std::to_string(100000 + i) + " 40\n";
    return report;
}

// Students who all pass, one a line.
std::string passing_class(int students)
{
    std::string text;
    for (int i = 0; i < students; ++i)
        text += "S" + std::to_string(i) + " 80 80 80\n";
    return text;
}

// Twelve students without homework, one a line: ten are named, two counted.
std::string twelve_idle()
{
    std::string text = "Ann 50 50 50\n";
    for (char c = 'A'; c < 'A' + 12; ++c)
        text += std::string(1, c) + "z 1 2\n";
    return text;
}

std::string named_idle()
{
    std::string err;
    for (int i = 0; i < 10; ++i)
        err += "fails: line " + std::to_string(i + 2) + ": " + std::string(1, char('A' + i)) +
               "z: student has done no homework\n";
    return err + "fails: 2 more students have done no homework\n";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunTest,
    testing::Values(
        RunCase{"report",
                "Carol 50 60 40 55 70\nAlice 90 80 70 85\nBob 40 50 60 55 45\n",
                "Bob 50\nCarol 56\n",
                "",
                0},
        RunCase{"every student without homework, in input order",
                "Zed 1 2\nAnn 50 50 50\nBob 3 4\n",
                "",
                "fails: line 1: Zed: student has done no homework\n"
                "fails: line 3: Bob: student has done no homework\n",
                1},
        RunCase{"ten named, the rest counted", twelve_idle(), "", named_idle(), 1},
        RunCase{"the line where the name starts",
                "Ann 50 50 50\r\n\r\n  \n\tBob\n1\n2\n",
                "",
                "fails: line 4: Bob: student has done no homework\n",
                1},
        RunCase{"an unreadable record, after the report",
                "Ann 50 50 6O 70\n",
                "Ann 32.4\n",
                "fails: line 1: O: midterm or final grade missing or not a number; the input "
                "after it was not read\n",
                1},
        RunCase{"no homework and an unreadable record",
                "Dave 1 2\nBob x 1 2\n",
                "",
                "fails: line 1: Dave: student has done no homework\n"
                "fails: line 2: Bob: midterm or final grade missing or not a number; the input "
                "after it was not read\n",
                1},
        // Spreadsheet exports: a hint after the message where the bytes
        // show the cause, and none where they do not.
        RunCase{"a comma-separated export",
                "Name,Midterm,Final,HW1,HW2\nAnn,50,60,70,80\n",
                "",
                "fails: line 1: Name,Midterm,Final,HW1,HW2: "
                "midterm or final grade missing or not a number; the input after it was not read\n"
                "fails: the fields look comma-separated: separate them with spaces or tabs "
                "(export the sheet as tab-separated text)\n",
                1},
        RunCase{"a semicolon-separated export",
                "Ann;50;60;70;80\n",
                "",
                "fails: line 1: Ann;50;60;70;80: "
                "midterm or final grade missing or not a number; the input after it was not read\n"
                "fails: the fields look semicolon-separated: separate them with spaces or tabs "
                "(export the sheet as tab-separated text)\n",
                1},
        RunCase{"a tab-separated export with its heading row",
                "\nName\tMidterm\tFinal\tHW1\nAnn\t50\t60\t70\n",
                "",
                "fails: line 2: Name: "
                "midterm or final grade missing or not a number; the input after it was not read\n"
                "fails: line 2 looks like a row of column headings: remove it\n",
                1},
        RunCase{"a name with a space, after a report",
                "Bob 10 10 10\nAnn Marie Lee\t50\t60\t70\n",
                "Bob 10\n",
                "fails: line 2: Ann: "
                "midterm or final grade missing or not a number; the input after it was not read\n"
                "fails: a name cannot hold spaces: join its parts (Ann_Marie_Lee)\n",
                1},
        RunCase{"a decimal comma in a grade",
                "Ann 50,5 60 70\n",
                "",
                "fails: line 1: Ann: "
                "midterm or final grade missing or not a number; the input after it was not read\n"
                "fails: the grades look written with a decimal comma: write decimals with a "
                "point (50.5, not 50,5)\n",
                1},
        RunCase{"a decimal comma that ends a homework list",
                "Ann 90 90 70,5 80\n",
                "",
                "fails: line 1: ,5: "
                "midterm or final grade missing or not a number; the input after it was not read\n"
                "fails: the grades look written with a decimal comma: write decimals with a "
                "point (50.5, not 50,5)\n",
                1},
        RunCase{"a blank cell, which moves the grades after it",
                "Bob\t40\t\t40\t55\n",
                "Bob 46\n",
                "",
                0},
        RunCase{"no hint for an unreadable final grade",
                "Bob 50 x\n",
                "",
                "fails: line 1: Bob: "
                "midterm or final grade missing or not a number; the input after it was not read\n",
                1},
        RunCase{"no hint for a final grade written as a word",
                "Bob 50 absent 70\n",
                "",
                "fails: line 1: Bob: "
                "midterm or final grade missing or not a number; the input after it was not read\n",
                1},
        RunCase{"no hint for a name and a word",
                "Bob absent\n",
                "",
                "fails: line 1: Bob: "
                "midterm or final grade missing or not a number; the input after it was not read\n",
                1},
        RunCase{"no hint for a record cut short",
                "Bob 50",
                "",
                "fails: line 1: Bob: "
                "midterm or final grade missing or not a number; the input after it was not read\n",
                1},
        RunCase{"no hint for a grade left out",
                "Bob - 60 70\n",
                "",
                "fails: line 1: Bob: "
                "midterm or final grade missing or not a number; the input after it was not read\n",
                1},
        RunCase{"no hint for a heading after the first record",
                "Ann 50 50 50\nName Midterm Final\n",
                "Ann 50\n",
                "fails: line 2: Name: "
                "midterm or final grade missing or not a number; the input after it was not read\n",
                1},
        RunCase{"a comma in a name that reads", "O,Neil 50 50 50\n", "O,Neil 50\n", "", 0},
        RunCase{"many students, in name order", large_class(20000), large_report(20000), "", 0},
        // The read that finds the end of the input goes into the record
        // read again and again: it is no unreadable record.
        RunCase{"many students who pass", passing_class(5000), "", "", 0},
        RunCase{"no homework after many students",
                large_class(20000) + "Zed 1 2\n",
                "",
                "fails: line 20001: Zed: student has done no homework\n",
                1}),
    [](const testing::TestParamInfo<RunCase>& p) { return case_name(p.param.what); });

TEST(RunTest, OutputThatFailsWithoutReasonIsReported)
{
    std::istringstream in("Bob 40 50 60 55 45\n");
    std::ostream out(nullptr);  // no buffer: every write fails
    std::ostringstream err;
    EXPECT_EQ(run(in, out, err), 1);
    EXPECT_EQ(err.str(), "fails: write error\n");
}

TEST(RunTest, AReadErrorIsReportedAloneAndBlamesNoRecord)
{
    // The error strikes after a failing student, in a homework list and in
    // a list that has no grade yet: nothing is reported, no one is blamed.
    for (const char* text : {"Ann 1 2 3\nBob 1 2 3", "Ann 1 2 3\nBob 1 2", "Ann 1 2 3\nBo"}) {
        Failing_buffer buffer(text);
        std::istream in(&buffer);
        std::ostringstream out, err;
        EXPECT_EQ(run(in, out, err), 1) << text;
        EXPECT_EQ(out.str(), "") << text;
        EXPECT_EQ(err.str(), "fails: read error\n") << text;
    }
}

// Random classes shaped to reach every fast path: names of 1 to 40 bytes
// that share prefixes, equal names, NUL and high bytes, homework lists of
// 1 to 40 grades with zeros of both signs, grades near 60 and near the
// edges of the short way of writing a grade, separators of every kind,
// and now and then a student without homework or an unreadable record.
class Random_class {
public:
    explicit Random_class(std::uint64_t seed) : rng_(seed) {}

    // A class of the given size; a plain one has most of its records in the
    // form most class files have: one space between fields, a line feed
    // after the last, grades of a few digits and decimals. Every name
    // begins with prefix.
    std::string make(std::size_t students, int failing_percent, bool plain = false,
                     const std::string& prefix = "")
    {
        plain_ = plain;
        prefix_ = prefix;
        names_.clear();
        std::string text;
        for (std::size_t i = 0; i < students; ++i) {
            text += name() + separator();
            if (pick(10) == 0) {
                text += (pick(2) == 0 ? zero_median() : near_sixty()) + "\n";
                continue;
            }
            const bool fails = static_cast<int>(pick(100)) < failing_percent;
            text += grade(fails) + separator() + grade(fails);
            const std::size_t homework =
                pick(300) == 0 ? 0 : 1 + (pick(4) == 0 ? pick(40) : pick(5));
            for (std::size_t h = 0; h < homework; ++h)
                text += separator() + grade(fails);
            text += pick(plain_ ? 20 : 3) == 0 ? separator() : "\n";
        }
        const char* const endings[] = {"", "", "", "Zed x 1 2\n", "Zed 50", "Ann Lee 50 60 70\n"};
        return text + endings[pick(6)];
    }

private:
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

    std::string name()
    {
        if (!names_.empty() && pick(8) == 0)
            return names_[pick(names_.size())];
        const std::string prefixes[] = {"",
                                        "A",
                                        "Ann",
                                        "Anne-Marie_Lee_Ng",
                                        "\xC3\xA9",
                                        std::string("N\0l", 3),
                                        "\xFF\xFE",
                                        "S",
                                        "Sam_",
                                        "a_thirty_byte_prefix_of_names_"};
        const char alphabet[] = "abcXYZ09_-.,;\x01\x1A\x7F\x80\xC3\xA9\xFF";
        std::string n = prefixes[pick(std::size(prefixes))];
        for (std::size_t k = pick(22); k > 0; --k)
            n += alphabet[pick(sizeof alphabet - 1)];
        if (n.empty() || n.size() > 40)
            n = "B" + n.substr(0, 39);
        n.insert(0, prefix_);
        names_.push_back(n);
        return n;
    }

    // A median of zero between zeros of both signs, which only -0 grades
    // beside it show: -0 + -0 + 0 is 0.
    std::string zero_median()
    {
        std::string text = "-0 -0";
        const std::size_t outer = pick(4);
        for (std::size_t h = 0; h < outer; ++h)
            text += " -5 5";
        for (std::size_t h = 1 + pick(30); h > 0; --h)
            text += pick(2) == 0 ? " -0" : " 0";
        return text;
    }

    // Grades a few places from 60 each, so that the grade is too.
    std::string near_sixty()
    {
        std::string text;
        char grade[40];
        for (std::size_t g = 3 + pick(3); g > 0; --g) {
            std::snprintf(grade, sizeof grade, " %.17g", nudged(60, static_cast<int>(pick(9)) - 4));
            text += grade;
        }
        return text.substr(1);
    }

    std::string separator()
    {
        if (plain_ && pick(20) != 0)
            return " ";
        const char* const kinds[] = {
            " ", " ", " ", "\t", "  ", "\n", "\r\n", "\r", " \n\t", "\v\f"};
        return kinds[pick(std::size(kinds))];
    }

    std::string grade(bool low)
    {
        char text[40];
        if (plain_ && pick(4) != 0) {
            // Around 60 in hundredths, where the grade lies about the
            // pass mark; or the edges of the plain form, inside and out.
            const char* const edges[] = {
                "999999", "1234567", "0.125", "007", "100", "5.", "60", "0", "1.05", "99999.99"};
            if (pick(4) == 0)
                return edges[pick(std::size(edges))];
            const std::size_t h = 5980 + pick(41);
            std::snprintf(text, sizeof text, "%zu.%02zu", h / 100, h % 100);
            std::string t = text;
            while (t.back() == '0')
                t.pop_back();
            if (t.back() == '.')
                t.pop_back();
            return t;
        }
        switch (pick(10)) {
        case 0:
            return pick(2) == 0 ? "0" : "-0";
        case 1: {
            // Near 60, a few places away on either side.
            std::snprintf(text, sizeof text, "%.17g", nudged(60, static_cast<int>(pick(9)) - 4));
            return text;
        }
        case 2: {
            const char* const edges[] = {"999999",
                                         "999999.4",
                                         "999999.5",
                                         "999998.5",
                                         "0.0001",
                                         "9.99995e-5",
                                         "-1e6",
                                         "1e300",
                                         "59.99995",
                                         "5.",
                                         "1e2",
                                         ".5",
                                         "-1e308",
                                         "+7"};
            return edges[pick(std::size(edges))];
        }
        case 3:
            std::snprintf(text, sizeof text, "%.17g", static_cast<double>(rng_() % 100000) / 1000);
            return text;
        default:
            return std::to_string(low ? pick(60) : 40 + pick(61));
        }
    }

    std::mt19937_64 rng_;
    std::vector<std::string> names_;
    bool plain_ = false;
    std::string prefix_;
};

// The run over text shown chunk bytes at a time (0: one at a time), its
// plain records read at level simd.
Outcome program_run(const std::string& text, std::size_t chunk, Simd simd)
{
    Chunked_buffer buffer(text, chunk);
    std::istream in(&buffer);
    std::ostringstream out, err;
    const int status = run(in, out, err, simd);
    return Outcome{out.str(), err.str(), status};
}

// The run at every level the processor has.
class ReferenceRunTest : public testing::TestWithParam<Simd> {};

TEST_P(ReferenceRunTest, WritesWhatThePlainWayWritesOnRandomClasses)
{
    const Simd simd = GetParam();
    if (simd > best_simd())
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    Random_class random(2026);
    for (int round = 0; round < 400; ++round) {
        const std::string text =
            random.make(1 + static_cast<std::size_t>(round % 60), round % 101, round % 3 == 0);
        const Outcome want = reference_run(text);
        const std::size_t chunk = round % 4 == 0 ? 0 : static_cast<std::size_t>(round % 97) * 8;
        const Outcome got = program_run(text, round % 2 == 0 ? chunk : 1 << 20, simd);
        ASSERT_EQ(got.out, want.out) << "round " << round << ":\n" << text;
        ASSERT_EQ(got.err, want.err) << "round " << round << ":\n" << text;
        ASSERT_EQ(got.status, want.status) << "round " << round << ":\n" << text;
    }
}

TEST_P(ReferenceRunTest, WritesWhatThePlainWayWritesOnManyFailingStudents)
{
    // More failing students whose names share a first byte than the sort
    // takes through its room: it splits them in place first.
    const Simd simd = GetParam();
    if (simd > best_simd())
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    Random_class random(7);
    const std::string text = random.make(70000, 100, false, "S");
    const Outcome want = reference_run(text);
    const Outcome got = program_run(text, 1 << 16, simd);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.err, want.err);
    EXPECT_TRUE(got.out == want.out) << "the reports differ";
}

INSTANTIATE_TEST_SUITE_P(Levels, ReferenceRunTest,
                         testing::Values(Simd::none, Simd::avx2, Simd::avx512),
                         [](const testing::TestParamInfo<Simd>& l) { return simd_name(l.param); });

}  // namespace

}  // namespace fails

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

#include "random_class.h"
#include "reference.h"
#include "support.h"

namespace fails {

namespace {

// One whole run as data: the input text and the exact bytes and status it must give. In the table
// below the status is 0 just where err is empty, and 1 wherever a message is written, even if a
// report was written too.
struct RunCase {
    // Goes through case_name to become the test's name. GoogleTest requires the names within one
    // suite to be unique, so two labels must not come out alike.
    const char* what;
    std::string in;
    std::string out;
    // Compared whole, so the wording, the order of the messages and the final line feed all count.
    // A hint follows the message it explains.
    std::string err;
    int status;
};

// Adds nothing to the base: it ties the RunCase table to the test body, which runs once for each
// entry.
class RunTest : public testing::TestWithParam<RunCase> {};

// Each case gets fresh streams, and all three results are checked with EXPECT, so one failing case
// shows its status, report and messages together instead of stopping at the first difference.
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
    // The test comes before the decrement, so the body sees students - 1 down to 0. For 20000
    // students the first line is S119999 and the last S100000, so a report in name order cannot
    // come from input order alone.
    for (int i = students; i-- > 0;) {
        // With all grades equal, the median and the weighted sum give that same number: 40 fails
        // and 80 passes. This rule (i % 3 == 0) must stay in step with the loop in large_report.
        const char* const grades = i % 3 == 0 ? " 40 40 40\n" : " 80 80 80\n";
        text += 'S';
        // Adding 100000 keeps the numbers at six digits for up to 900000 students, so byte order
        // of the names is also numeric order. Without it S9 would sort after S10, and large_report
        // could not simply count upwards.
        text += std::to_string(100000 + i);
        text += grades;
    }
    return text;
}

// The report of large_class(students).
std::string large_report(int students)
{
    std::string report;
    // Counts up in steps of 3, which visits just the students large_class gives 40s, in the order
    // the report must have. For 20000 students that is i = 0 to 19998, or 6667 lines.
    for (int i = 0; i < students; i += 3)
        report += "S" + std::to_string(100000 + i) + " 40\n";
    return report;
}

// Students who all pass, one a line.
std::string passing_class(int students)
{
    std::string text;
    // The numbers are not padded to one width here: no student fails, so the expected report is
    // empty and name order plays no part.
    for (int i = 0; i < students; ++i)
        text += "S" + std::to_string(i) + " 80 80 80\n";
    return text;
}

// Twelve students without homework, one a line: ten are named, two counted.
std::string twelve_idle()
{
    std::string text = "Ann 50 50 50\n";
    // Two numbers only, so each of Az to Lz has a midterm and a final grade but an empty homework
    // list.
    for (char c = 'A'; c < 'A' + 12; ++c)
        text += std::string(1, c) + "z 1 2\n";
    return text;
}

// The messages expected for twelve_idle(); the two functions must change together, since the line
// numbers, the names and the count at the end all come from that text.
std::string named_idle()
{
    std::string err;
    for (int i = 0; i < 10; ++i)
        err += "fails: line " + std::to_string(i + 2) + ": " + std::string(1, char('A' + i)) +
               "z: student has done no homework\n";
    return err + "fails: 2 more students have done no homework\n";
}

// Expected grades are 0.2 midterm + 0.4 final + 0.4 median homework. Carol: 10 + 24 + 0.4 * 55 =
// 56. In "Ann 50 50 6O 70" the homework list ends after the 6, giving 10 + 20 + 2.4 = 32.4; the
// letter O then starts a new record, which has 70 as its midterm and no final grade, so the
// message blames O and not Ann. In the blank cell case the two tabs are skipped as one gap, so
// Bob's grades are 40, 40 and 55: 8 + 16 + 22 = 46.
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

// Bob's grade is 50, so there is a line to write. A stream made without a buffer is bad from the
// start and no system call fails, so the message can give no cause after "write error".
TEST(RunTest, OutputThatFailsWithoutReasonIsReported)
{
    std::istringstream in("Bob 40 50 60 55 45\n");
    std::ostream out(nullptr);  // no buffer: every write fails
    std::ostringstream err;
    EXPECT_EQ(run(in, out, err), 1);
    EXPECT_EQ(err.str(), "fails: write error\n");
}

// Ann's grade is 0.2 + 0.8 + 1.2 = 2.2, so she would be reported if the input had simply ended.
// The empty output shows that a failed read is not taken for the end of the class; the third text
// breaks off inside a name.
TEST(RunTest, AReadErrorIsReportedAloneAndBlamesNoRecord)
{
    // The error strikes after a failing student, in a homework list and in
    // a list that has no grade yet: nothing is reported, no one is blamed.
    for (const char* text : {"Ann 1 2 3\nBob 1 2 3", "Ann 1 2 3\nBob 1 2", "Ann 1 2 3\nBo"}) {
        // Made anew for each text and declared before the stream, which only points to it and so
        // must not outlive it.
        Failing_buffer buffer(text);
        std::istream in(&buffer);
        std::ostringstream out, err;
        EXPECT_EQ(run(in, out, err), 1) << text;
        EXPECT_EQ(out.str(), "") << text;
        EXPECT_EQ(err.str(), "fails: read error\n") << text;
    }
}

// The input of a run and the values its Run_outcome must hold. Where nothing stopped the run, line
// is 0, first is false and name is empty. In this table joined is filled only for a name with
// spaces.
struct OutcomeCase {
    const char* what;
    std::string in;
    Stop stop;
    std::uint64_t line;
    // True in the cases where the record blamed is the first of the input, as with a row of
    // headings, and false once another record has been read before it.
    bool first;
    // The name as the messages show it, not its raw bytes: an escape byte appears as \e and the
    // byte 0xFF as \xFF.
    std::string name;
    Hint_kind hint;
    std::string joined;
    // The number of students reported as failing. It is 0 when a student without homework holds
    // the report back, even if others fail.
    std::uint64_t failing;
};

class RunOutcomeTest : public testing::TestWithParam<OutcomeCase> {};

// Runs the same text through both forms of run, with and without a Run_outcome, and requires the
// same status, report and messages: asking for the outcome may not change what is written.
TEST_P(RunOutcomeTest, SaysWhatCameOfTheRunAsTheMessagesDo)
{
    const OutcomeCase& c = GetParam();
    std::istringstream in(c.in);
    std::ostringstream out, err, plain_err;
    Run_outcome outcome;
    // No case expects 99, so a count that the run left untouched would show in the last check.
    outcome.failing = 99;  // every field is set by the run
    const int status = run(in, out, err, outcome);
    // The first run has used up its stream, so the second needs one of its own over the same text.
    std::istringstream again(c.in);
    std::ostringstream plain_out;
    EXPECT_EQ(run(again, plain_out, plain_err), status);
    EXPECT_EQ(err.str(), plain_err.str());
    EXPECT_EQ(out.str(), plain_out.str());
    EXPECT_EQ(outcome.status, status);
    EXPECT_EQ(outcome.stop, c.stop);
    EXPECT_EQ(outcome.line, c.line);
    EXPECT_EQ(outcome.first, c.first);
    EXPECT_EQ(outcome.name, c.name);
    EXPECT_EQ(outcome.hint.kind, c.hint);
    EXPECT_EQ(outcome.hint.joined, c.joined);
    EXPECT_EQ(outcome.failing, c.failing);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, RunOutcomeTest,
    testing::Values(
        OutcomeCase{"AllPass", "Ann 90 90 90\n", Stop::none, 0, false, "", Hint_kind::none, "", 0},
        OutcomeCase{"TwoFail",
                    "Ann 50 50 50\nBob 90 90 90\nCy 1 2 3 4\n",
                    Stop::none,
                    0,
                    false,
                    "",
                    Hint_kind::none,
                    "",
                    2},
        OutcomeCase{"Empty", "", Stop::none, 0, false, "", Hint_kind::none, "", 0},
        OutcomeCase{"Headings",
                    "Name Midterm Final HW1\nAnn 50 60 70\n",
                    Stop::unreadable_record,
                    1,
                    true,
                    "Name",
                    Hint_kind::headings,
                    "",
                    0},
        OutcomeCase{"NameWithSpaces",
                    "Ann 50 50 50\nAnn Lee\t50\t60\t70\n",
                    Stop::unreadable_record,
                    2,
                    false,
                    "Ann",
                    Hint_kind::name_with_spaces,
                    "Ann_Lee",
                    1},
        OutcomeCase{"NoHint",
                    "Ann 50 50 50\nBob 40 x 30\n",
                    Stop::unreadable_record,
                    2,
                    false,
                    "Bob",
                    Hint_kind::none,
                    "",
                    1},
        OutcomeCase{"NameShownAsInAMessage",
                    "A\x1b\xff 1 x\n",
                    Stop::unreadable_record,
                    1,
                    true,
                    "A\\e\\xFF",
                    Hint_kind::none,
                    "",
                    0},
        OutcomeCase{"Semicolons",
                    "Ann;50;60;70\n",
                    Stop::unreadable_record,
                    1,
                    true,
                    "Ann;50;60;70",
                    Hint_kind::delimited,
                    "",
                    0},
        // The first message is of the first student without homework.
        OutcomeCase{"NoHomeworkThenUnreadable",
                    "Ann 50 50 50\nDave 1 2\nEve 70 70\nX 1 y\n",
                    Stop::no_homework,
                    2,
                    false,
                    "Dave",
                    Hint_kind::none,
                    "",
                    0}),
    [](const testing::TestParamInfo<OutcomeCase>& p) { return case_name(p.param.what); });

// Covers the two stops that the table cannot, since they come from the streams and not from the
// text.
TEST(RunOutcomeTest, SaysAFailedReadOrWrite)
{
    Failing_buffer buffer("Ann 1 2 3\nBob 1 2 3");
    std::istream in(&buffer);
    std::ostringstream out, err;
    Run_outcome outcome;
    EXPECT_EQ(run(in, out, err, outcome), 1);
    EXPECT_EQ(outcome.stop, Stop::read_error);
    EXPECT_EQ(outcome.status, 1);

    // A write error comes before the record that stopped the reading.
    std::istringstream class_file("Bob 40 50 60 55 45\nAnn Lee 1 2 3\n");
    std::ostream nowhere(nullptr);
    // The outcome still holds read_error from the run above, so these checks also show that a
    // second run replaces what the first one left. Bob fails with 50, but his line could not be
    // written, so failing is 0.
    EXPECT_EQ(run(class_file, nowhere, err, outcome), 1);
    EXPECT_EQ(outcome.stop, Stop::write_error);
    EXPECT_EQ(outcome.failing, 0U);
}

// The run over text shown chunk bytes at a time (0: one at a time), its
// plain records read at level simd.
Outcome program_run(const std::string& text, std::size_t chunk, Simd simd)
{
    // Chunk sizes move the places where the buffer ends, so names and numbers get cut at different
    // points; the result may not depend on them.
    Chunked_buffer buffer(text, chunk);
    std::istream in(&buffer);
    std::ostringstream out, err;
    const int status = run(in, out, err, simd);
    // This form of run hands back no distribution, so the field stays empty and the tests below
    // compare only the report, the messages and the status.
    return Outcome{out.str(), err.str(), status, std::nullopt};
}

// The run at every level the processor has.
class ReferenceRunTest : public testing::TestWithParam<Simd> {};

// Each level gets the same 400 classes, because the generator starts from the same seed. The text
// of a round depends on the rounds before it, so to repeat a failing round the loop must run from
// the start.
TEST_P(ReferenceRunTest, WritesWhatThePlainWayWritesOnRandomClasses)
{
    const Simd simd = GetParam();
    // The suite is instantiated for the levels every_simd() lists, and the processor is asked only
    // here, so a level it lacks shows as skipped and not as passed.
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    Random_class random(2026);
    for (int round = 0; round < 400; ++round) {
        // The arguments cycle with different periods (60, 101 and 3), so their combinations vary
        // over the rounds: the first runs from 1 to 60, the second from 0 to 100, and the third is
        // true in every third round.
        const std::string text =
            random.make(1 + static_cast<std::size_t>(round % 60), round % 101, round % 3 == 0);
        const Outcome want = reference_run(text);
        // Only even rounds use this value. Those divisible by 4 read one byte at a time; the other
        // even rounds read a multiple of 8 up to 768, such as 16 in round 2. Odd rounds get chunks
        // of 1 MiB instead.
        const std::size_t chunk = round % 4 == 0 ? 0 : static_cast<std::size_t>(round % 97) * 8;
        const Outcome got = program_run(text, round % 2 == 0 ? chunk : 1 << 20, simd);
        // ASSERT ends the test at the first difference, with the round and the whole class in the
        // message, so that one small input is shown and not hundreds.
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
    if (!has_simd(simd))
        GTEST_SKIP() << "this processor has no " << simd_name(simd);
    Random_class random(7);
    // The last argument makes the names share their first byte, S, which sends the failing
    // students to the same part of the sort. With fewer students or mixed first bytes, the split
    // in place might not be reached.
    const std::string text = random.make(70000, 100, false, "S");
    const Outcome want = reference_run(text);
    const Outcome got = program_run(text, 1 << 16, simd);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.err, want.err);
    // Compared as a bool on purpose: EXPECT_EQ would print both reports, which are very long here,
    // when they differ.
    EXPECT_TRUE(got.out == want.out) << "the reports differ";
}

// Makes one instance of both tests for each level and names it after the level, so a failure tells
// which one went wrong.
INSTANTIATE_TEST_SUITE_P(Levels, ReferenceRunTest, testing::ValuesIn(every_simd()),
                         [](const testing::TestParamInfo<Simd>& l) { return simd_name(l.param); });

}  // namespace

}  // namespace fails

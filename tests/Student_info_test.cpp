// SPDX-License-Identifier: MIT
// Tests of reading records, of their lines, and of the order by name.

#include "Student_info.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace fails {

namespace {

// Checks reading of records, reading of homework lists and the order of names, mostly by tables of
// texts with the values each must give. The record table goes through read_all, which reads until
// a read fails and then collects what is left, once from a string stream and then from a
// Chunked_buffer at a range of chunk sizes; the outcome must not change. The homework table calls
// read_hw directly and also checks the stream's state. Record stands in for Student_info in
// comparisons and gives failure messages something to print.
struct Record {
    std::string name;
    double midterm;
    double final;
    std::vector<double> homework;
};

// Grades compare exactly, with no tolerance, so a numeral must read as the very double that the
// literal in the table gives. Since -0.0 == 0, the sign of a zero is not checked.
bool operator==(const Record& a, const Record& b)
{
    return a.name == b.name && a.midterm == b.midterm && a.final == b.final &&
           a.homework == b.homework;
}

// GoogleTest finds this by argument lookup to print a Record in a failed comparison. Numbers print
// with the stream's default six digits, so two unequal records can look alike.
std::ostream& operator<<(std::ostream& os, const Record& r)
{
    os << r.name << ' ' << r.midterm << ' ' << r.final << " [";
    for (double x : r.homework)
        os << ' ' << x;
    return os << " ]";
}

// What reading a whole text gives: the records up to the first failed read,
// and the text that the failed read left unconsumed.
struct Outcome {
    std::vector<Record> records;
    std::string rest;
};

Outcome read_all(std::istream& is)
{
    Outcome out;
    // One object serves every read, so homework left from an earlier record would show in the
    // next; the case of Dave without homework after Carol relies on this.
    Student_info s;
    while (read(is, s)) {
        // A record that runs up to the end of the text must leave a good stream too. EXPECT rather
        // than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_EQ(is.rdstate(), std::ios_base::goodbit) << "after " << s.name;
        out.records.push_back({s.name, s.midterm, s.final, s.homework});
    }
    EXPECT_TRUE(is.fail());
    is.clear();
    // The iterator takes raw characters, whitespace included, so a rest such as " 60 40" keeps its
    // leading space.
    out.rest.assign(std::istreambuf_iterator<char>(is), {});
    return out;
}

Outcome read_all(const std::string& text)
{
    std::istringstream is(text);
    return read_all(is);
}

// The same through a buffer that shows chunk bytes at a time (see
// Chunked_buffer), so that records end at, and straddle, its every edge.
Outcome read_all(const std::string& text, std::size_t chunk)
{
    // Declared before the stream, which holds only a pointer to it, so that it is destroyed after
    // the stream.
    Chunked_buffer buffer(text, chunk);
    std::istream is(&buffer);
    return read_all(is);
}

struct ReadCase {
    const char* what;
    // A string, not a char pointer, so that a text can hold a NUL; such a case must give its
    // length (9 for "A\0b 1 2 3"), or the text would end at A.
    std::string text;
    std::vector<Record> records;
    std::string rest;
};

class ReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, GivesRecordsThenFails)
{
    const ReadCase& c = GetParam();
    const Outcome got = read_all(c.text);
    EXPECT_EQ(got.records, c.records);
    EXPECT_EQ(got.rest, c.rest);
    // A record read whole where it lies in the buffer, or field by field
    // where it crosses an edge, is the same record.
    for (std::size_t chunk = 0; chunk <= c.text.size() + 1; ++chunk) {
        // For "Dave 80 90", 10 bytes long, the sizes run from 0 to 11, so the last ones are no
        // smaller than the whole text.
        const Outcome chunked = read_all(c.text, chunk);
        EXPECT_EQ(chunked.records, c.records) << "chunks of " << chunk;
        EXPECT_EQ(chunked.rest, c.rest) << "chunks of " << chunk;
    }
}

const Record carol{"Carol", 50, 60, {40, 55, 70}};
// Kept apart from the name that follows it: in one literal, \xBF before the A of Ann would be
// taken as the single escape \xBFA.
const std::string bom = "\xEF\xBB\xBF";  // a byte-order mark
const Record dave{"Dave", 80, 90, {85}};

// Whatever ends a homework list shapes the next name. In "70 3M" the list takes 3 and the name is
// M; in "70 -Anne" the failed numeral uses up the sign and leaves Anne. With "55 1e999 70 Dave 80
// 90" the oversized numeral is consumed and ends the list, the next read takes 70 as a name, and
// Dave fails as its midterm, which leaves "Dave 80 90".
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadTest,
    testing::Values(
        ReadCase{"one line", "Carol 50 60 40 55 70 Dave 80 90 85\n", {carol, dave}, ""},
        ReadCase{
            "one item a line", "Carol\n50\n60\n40\n55\n70\nDave\n80\n90\n85\n", {carol, dave}, ""},
        ReadCase{"crlf, tabs, blank lines",
                 "\r\n\tCarol  50\t60 40 55 70\r\n\r\n\vDave 80 90\f85 \r\n",
                 {carol, dave},
                 ""},
        ReadCase{"no final line end", "Carol 50 60 40 55 70", {carol}, ""},
        ReadCase{"no homework after a record with some",
                 "Carol 50 60 40 55 70 Dave 80 90",
                 {carol, {"Dave", 80, 90, {}}},
                 ""},
        ReadCase{"ends after the final grade", "Dave 80 90", {{"Dave", 80, 90, {}}}, ""},
        ReadCase{"empty", "", {}, ""}, ReadCase{"whitespace only", " \t\r\n\v\f", {}, ""},
        ReadCase{"no homework, then a record",
                 "Dave 80 90 Eve 70 75 88",
                 {{"Dave", 80, 90, {}}, {"Eve", 70, 75, {88}}},
                 ""},
        ReadCase{"ends after a name", "Carol 50 60 40 55 70 Dave", {carol}, ""},
        ReadCase{"ends after a midterm", "Carol 50 60 40 55 70 Dave 80\n", {carol}, ""},
        ReadCase{"midterm not a number", "Carol fifty 60 40", {}, "fifty 60 40"},
        ReadCase{"final not a number", "Carol 50 x 40", {}, "x 40"},
        ReadCase{"midterm too large", "Carol 1e999 60 40", {}, " 60 40"},
        ReadCase{"400-digit midterm", "Carol " + std::string(400, '9') + " 60 40", {}, " 60 40"},
        ReadCase{"too large in homework",
                 "Carol 50 60 40 55 1e999 70 Dave 80 90",
                 {{"Carol", 50, 60, {40, 55}}},
                 "Dave 80 90"},
        ReadCase{"name starting with a digit",
                 "Carol 50 60 70 3M 80 90 10",
                 {{"Carol", 50, 60, {70, 3}}, {"M", 80, 90, {10}}},
                 ""},
        ReadCase{"name starting with a sign",
                 "Carol 50 60 70 -Anne 80 90 10",
                 {{"Carol", 50, 60, {70}}, {"Anne", 80, 90, {10}}},
                 ""},
        ReadCase{"sign and point before a name",
                 "Carol 50 60 70 +.Anne 80 90 10",
                 {{"Carol", 50, 60, {70}}, {"Anne", 80, 90, {10}}},
                 ""},
        ReadCase{"name of grade text",
                 "Carol 50 60 70 1,5 80 90 10",
                 {{"Carol", 50, 60, {70, 1}}, {",5", 80, 90, {10}}},
                 ""},
        ReadCase{"out of range", "Ann -20 250 -1e300 0", {{"Ann", -20, 250, {-1e300, 0}}}, ""},
        ReadCase{"byte-order mark and high bytes",
                 bom + "Ann\xFF 1 2 3",
                 {{bom + "Ann\xFF", 1, 2, {3}}},
                 ""},
        ReadCase{"NUL in a name",
                 std::string("A\0b 1 2 3", 9),
                 {{std::string("A\0b", 3), 1, 2, {3}}},
                 ""}),
    [](const testing::TestParamInfo<ReadCase>& p) { return case_name(p.param.what); });

// Homework lists show the numeral forms: what each text reads as, and what
// the extraction that ends the list leaves of it.
struct NumeralCase {
    std::string text;
    std::vector<double> grades;
    std::string rest;
};

class NumeralTest : public testing::TestWithParam<NumeralCase> {};

TEST_P(NumeralTest, ReadsAsGrades)
{
    const NumeralCase& c = GetParam();
    std::istringstream is(c.text);
    // Starts with a grade that no case expects, so a list that was appended to instead of replaced
    // would show.
    std::vector<double> hw{1234};
    read_hw(is, hw);
    EXPECT_EQ(hw, c.grades);
    // The failed extraction or end of input that ends a list must not stay in the state, or the
    // next record could not be read.
    EXPECT_EQ(is.rdstate(), std::ios_base::goodbit);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(is), {}), c.rest);
}

// A numeral ends where the next character cannot continue it: "40-5" is 40 and -5, and "1.2.3" is
// 1.2 and .3. A broken start is consumed up to the character that breaks it, so "7 .e5" leaves
// "e5" and "3 2E+ 4" leaves " 4". Too small a value, 1e-400, reads as 0 and the list goes on.
INSTANTIATE_TEST_SUITE_P(
    Forms, NumeralTest,
    testing::Values(NumeralCase{"5. .5 +7 007 1e2 2.5E-1 -0", {5, 0.5, 7, 7, 100, 0.25, -0.0}, ""},
                    NumeralCase{"40-5", {40, -5}, ""}, NumeralCase{"1.2.3", {1.2, 0.3}, ""},
                    NumeralCase{"1e+2e3", {100}, "e3"}, NumeralCase{"0x1A", {0}, "x1A"},
                    NumeralCase{"1 inf", {1}, "inf"}, NumeralCase{"1 nan", {1}, "nan"},
                    NumeralCase{"7 .e5", {7}, "e5"}, NumeralCase{"7 -x", {7}, "x"},
                    NumeralCase{"1e-400 4.9e-324", {0, 4.9e-324}, ""},
                    NumeralCase{"0.1000000000000000055511151231257827", {0.1}, ""},
                    NumeralCase{"3 1e", {3}, ""}, NumeralCase{"3 2E+ 4", {3}, " 4"}));

TEST(ReadHwTest, FailedStreamLeavesListAndState)
{
    // The text is readable, so a changed list could only mean that the failed state was ignored.
    std::istringstream is("1 2 3");
    is.setstate(std::ios_base::failbit);
    std::vector<double> hw{9, 8};
    read_hw(is, hw);
    EXPECT_EQ(hw, (std::vector<double>{9, 8}));
    EXPECT_EQ(is.rdstate(), std::ios_base::failbit);
}

TEST(ReadHwTest, EndOfFileOnlyEmptiesListAndClears)
{
    std::istringstream is("");
    // The state after a numeral that touches the end of the text: eofbit alone is no failure, so
    // the list is still emptied, unlike under failbit.
    is.setstate(std::ios_base::eofbit);
    std::vector<double> hw{9, 8};
    read_hw(is, hw);
    EXPECT_TRUE(hw.empty());
    EXPECT_EQ(is.rdstate(), std::ios_base::goodbit);
}

TEST(ReadTest, FailedStreamChangesNothing)
{
    std::istringstream is("Carol 50 60 40");
    is.setstate(std::ios_base::failbit);
    Student_info s{"Ann", 1, 2, {3, 4}};
    read(is, s);
    EXPECT_TRUE(is.fail());
    // Copied into a Record for its == and <<; the extra parentheses keep the commas in the braces
    // from splitting the macro's arguments.
    EXPECT_EQ((Record{s.name, s.midterm, s.final, s.homework}), (Record{"Ann", 1, 2, {3, 4}}));
}

struct CompareCase {
    std::string x;
    std::string y;
    bool less;
};

class CompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareTest, OrdersNamesByBytes)
{
    const CompareCase& c = GetParam();
    const Student_info x{c.x, 0, 0, {}};
    // Every grade of y is above that of x, so the pair Bob and Bob, expected false, shows that
    // grades do not break a tie.
    const Student_info y{c.y, 100, 100, {100}};
    EXPECT_EQ(compare(x, y), c.less);
    // Where x comes first, y must not also come before x, as sorting requires of its order.
    EXPECT_FALSE(c.less && compare(y, x));
}

// Bytes count as unsigned: "z" (0x7A) precedes "\x80", which a signed char would put first. A
// prefix precedes the longer name, even where the extra byte is NUL.
INSTANTIATE_TEST_SUITE_P(
    Names, CompareTest,
    testing::Values(CompareCase{"Ann", "Anna", true}, CompareCase{"Anna", "Ann", false},
                    CompareCase{"Zoe", "adam", true}, CompareCase{"Bob", "Bob", false},
                    CompareCase{"9", "A", true}, CompareCase{"z", "\x80", true},
                    CompareCase{"\x80", "z", false}, CompareCase{"\x7F", "\xFF", true},
                    CompareCase{std::string("a\0", 2), "a", false},
                    CompareCase{"a", std::string("a\0", 2), true}));

}  // namespace

}  // namespace fails

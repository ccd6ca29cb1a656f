// SPDX-License-Identifier: MIT
// Tests of names and numerals against >>, across the ends of the buffer, with lines counted.

#include "scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace fails {

namespace {

const std::string bom = "\xEF\xBB\xBF";  // a byte-order mark

std::uint64_t bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

bool same(double x, double y)
{
    return bits(x) == bits(y);
}

bool same(const std::string& x, const std::string& y)
{
    return x == y;
}

// Extracts values from text with ours and with >> side by side, until both
// streams are exhausted, and reports the first difference in the value
// stored, the state or the characters consumed. After a failure both streams
// are cleared and one character is skipped, so that every start is tried.
// read_grade takes numerals as GNU libstdc++'s >> takes them, everywhere (the
// numeral table below holds on every platform); that >> is a reference only
// where it is the library in use.
#if defined(__GLIBCXX__)
const bool libstdcxx = true;
#else
const bool libstdcxx = false;
#endif

// Reads values from a and b, two streams over the same text of the given
// size, side by side (ours from a, theirs from b) until both are exhausted,
// and reports the first difference in the value stored, the state or the
// characters consumed. After a failure both streams are cleared and one
// character is skipped, so that every start is tried.
template <class T, class Ours, class Theirs>
std::string differs(std::istream& a, std::istream& b, std::size_t size, Ours ours, Theirs theirs,
                    const T& start)
{
    for (int step = 0; step < 1000; ++step) {
        T x = start, y = start;
        ours(a, x);
        theirs(b, y);
        const std::ios_base::iostate sa = a.rdstate(), sb = b.rdstate();
        a.clear();
        b.clear();
        const auto pa = a.tellg(), pb = b.tellg();
        if (!same(x, y) || sa != sb || pa != pb) {
            std::ostringstream why;
            why.precision(17);
            why << "step " << step << ": ours gave " << x << ", state " << sa << ", at " << pa
                << "; theirs gave " << y << ", state " << sb << ", at " << pb;
            return why.str();
        }
        if (pa == std::streampos(-1) || static_cast<std::size_t>(pa) >= size)
            return "";
        if (sa & std::ios_base::failbit) {
            a.get();
            b.get();
        }
    }
    return "";
}

template <class T>
std::string differs_from_extraction(const std::string& text,
                                    std::istream& (*ours)(std::istream&, T&), const T& start)
{
    std::istringstream a(text), b(text);
    return differs(
        a, b, text.size(), ours, [](std::istream& is, T& y) { is >> y; }, start);
}

// Numerals and near-numerals: every form, every way a form can go wrong.
std::vector<std::string> chosen_numerals()
{
    const std::string digits400(400, '7');
    const std::string zeros400(400, '0');
    return {"",
            " ",
            "0",
            "-0",
            "+0",
            "00",
            "007",
            "5",
            "5.",
            ".5",
            "-.5",
            "+.5",
            ".",
            "-",
            "+",
            "+-5",
            "-+5",
            "--5",
            "..5",
            "1.2.3",
            "1..2",
            "40-5",
            "1e",
            "1E",
            "1e+",
            "2E+",
            "1e-",
            "1e5",
            "1E5",
            "1e+5",
            "1e-5",
            "1e5.5",
            "1e5e5",
            "1ee5",
            "1e+-5",
            ".e5",
            "-.e5",
            "0e",
            "0e5",
            "0e99999999999999999999",
            "1e99999999999999999999",
            "1e-99999999999999999999",
            "1e308",
            "1e309",
            "-1e309",
            "1.7976931348623157e308",
            "1.7976931348623158e308",
            "1.7976931348623159e308",
            "-1.7976931348623159e308",
            "1e-320",
            "1e-400",
            "-1e-400",
            "2.4703282292062327e-324",
            "2.4703282292062328e-324",
            "4.9e-324",
            "2.2250738585072014e-308",
            digits400,
            "-" + digits400,
            digits400 + "e-400",
            digits400 + "e-700",
            "0." + zeros400 + "1",
            "0." + zeros400 + "1e400",
            "0." + zeros400 + "1e700",
            zeros400 + "1",
            "0x1A",
            "0X1",
            "inf",
            "-inf",
            "nan",
            "infinity",
            "1,5",
            "1 2 3",
            "\t\n\v\f\r 1",
            "1\n",
            "9007199254740993",
            "0.1000000000000000055511151231257827",
            "2.5e-1",
            "12345678901234567890.123456789e-10",
            "3M",
            "-Anne",
            "+.Anne",
            "5x",
            "5ex",
            "5e+x",
            std::string("\xff") + "1",
            "1\xff",
            std::string("1\0"
                        "2",
                        3)};
}

TEST(ReadGradeTest, MatchesExtractionOnChosenTexts)
{
    if (!libstdcxx)
        GTEST_SKIP() << "the reference is the >> of libstdc++";
    for (const std::string& t : chosen_numerals())
        EXPECT_EQ(differs_from_extraction(t, read_grade_uncounted, -1234.5), "") << "text: " << t;
}

// Texts made of the characters that matter to a numeral, so that signs,
// points, exponents and their neighbours meet in every arrangement.
std::vector<std::string> generated_numerals(int count)
{
    const std::string alphabet = "0123456789000...++--eeEE  \nx";
    std::uint64_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state);  // as wide as a string index
    };
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string t(next() % 24, ' ');
        for (char& ch : t)
            ch = alphabet[next() % alphabet.size()];
        if (next() % 50 == 0)
            t.insert(next() % (t.size() + 1), std::string(300 + next() % 200, '9'));
        texts.push_back(t);
    }
    return texts;
}

TEST(ReadGradeTest, MatchesExtractionOnGeneratedTexts)
{
    if (!libstdcxx)
        GTEST_SKIP() << "the reference is the >> of libstdc++";
    for (const std::string& t : generated_numerals(200000)) {
        const std::string why = differs_from_extraction(t, read_grade_uncounted, -1234.5);
        ASSERT_EQ(why, "") << "text: " << t;
    }
}

}  // namespace

namespace {

TEST(ReadNameTest, MatchesExtraction)
{
    const std::vector<std::string> texts{"",
                                         " ",
                                         "Ann",
                                         " Ann ",
                                         "\tAnn\nBob\r\n",
                                         "Ann\vBob\fCid",
                                         "A",
                                         bom + "Ann",
                                         "\x80\xff \x01\x7f",
                                         std::string("A\0b c", 5),
                                         std::string(100000, 'n') + " x",
                                         "3M -Anne +.5 1,5"};
    for (const std::string& t : texts)
        EXPECT_EQ(differs_from_extraction(t, read_name_uncounted, std::string("old")), "")
            << "text: " << t;
}

TEST(ReadGradeTest, FailingBufferSetsStateAsExtractionDoes)
{
    if (!libstdcxx)
        GTEST_SKIP() << "the reference is the >> of libstdc++";
    for (const char* t : {"", "  ", "12", "-", "1e", "1e+"}) {
        Failing_buffer ba(t), bb(t);
        std::istream a(&ba), b(&bb);
        double x = 1, y = 1;
        read_grade_uncounted(a, x);
        b >> y;
        EXPECT_EQ(a.rdstate(), b.rdstate()) << "text: " << t;
        EXPECT_TRUE(a.bad()) << "text: " << t;

        Failing_buffer na(t), nb(t);
        std::istream c(&na), d(&nb);
        std::string n = "old", m = "old";
        read_name_uncounted(c, n);
        d >> m;
        EXPECT_EQ(c.rdstate(), d.rdstate()) << "text: " << t;
        EXPECT_EQ(n, m) << "text: " << t;
    }
}

}  // namespace

namespace {

// Ours on a chunked buffer against ours on the whole text: the same values,
// states and positions on every platform, wherever the chunks end.
template <class T>
std::string differs_in_chunks(const std::string& text, std::size_t chunk,
                              std::istream& (*ours)(std::istream&, T&), const T& start)
{
    Chunked_buffer buffer(text, chunk);
    std::istream a(&buffer);
    std::istringstream b(text);
    return differs(a, b, text.size(), ours, ours, start);
}

TEST(ReadGradeTest, NumeralsAcrossTheEndsOfTheBufferReadAsWhole)
{
    std::vector<std::string> texts = chosen_numerals();
    const std::vector<std::string> generated = generated_numerals(20000);
    texts.insert(texts.end(), generated.begin(), generated.end());
    for (const std::size_t chunk : std::vector<std::size_t>{0, 1, 2, 3, 5, 8})
        for (const std::string& t : texts)
            ASSERT_EQ(differs_in_chunks(t, chunk, read_grade_uncounted, -1234.5), "")
                << "chunk " << chunk << ", text: " << t;
}

TEST(ReadNameTest, NamesAcrossTheEndsOfTheBufferReadAsWhole)
{
    const std::vector<std::string> texts{" Ann Bob\n Cid",
                                         "\tAnnabelle\r\nBo",
                                         "A b  c\n",
                                         std::string(100, 'n') + " x",
                                         "\xff\x80 z"};
    for (const std::size_t chunk : std::vector<std::size_t>{0, 1, 2, 3, 5, 8})
        for (const std::string& t : texts)
            EXPECT_EQ(differs_in_chunks(t, chunk, read_name_uncounted, std::string("old")), "")
                << "chunk " << chunk << ", text: " << t;
}

// Line ends skipped before a token are counted; the others are not yet. A
// line feed, a carriage return and the two together each end a line.
struct LineCase {
    std::string text;
    std::uint64_t after_first;   // line ends counted by the first read
    std::uint64_t after_second;  // and by the second
};

class LineCountTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineCountTest, CountsTheLineEndsSkipped)
{
    const LineCase& c = GetParam();
    for (const std::size_t chunk : std::vector<std::size_t>{0, 1, 3, 64}) {
        Chunked_buffer grades(c.text, chunk);
        std::istream g(&grades);
        Chunked_buffer names(c.text, chunk);
        std::istream n(&names);
        std::uint64_t gl = 0, nl = 0;
        double x = 0;
        std::string name;
        read_grade(g, x, gl);
        read_name(n, name, nl);
        EXPECT_EQ(gl, c.after_first) << "grade, chunk " << chunk;
        EXPECT_EQ(nl, c.after_first) << "name, chunk " << chunk;
        g.clear();
        n.clear();
        read_grade(g, x, gl);
        read_name(n, name, nl);
        EXPECT_EQ(gl, c.after_second) << "grade, chunk " << chunk;
        EXPECT_EQ(nl, c.after_second) << "name, chunk " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LineCountTest,
                         testing::Values(LineCase{"1 2", 0, 0}, LineCase{"\n1\n2\n", 1, 2},
                                         LineCase{"\r\n\r\n\t1\r\n", 2, 3},
                                         LineCase{"\n\n\n", 3, 3}, LineCase{"\v\f\r 7 \n\n8", 1, 3},
                                         LineCase{"\r1\r\r2\r", 1, 3},
                                         LineCase{"\r\r\n\n\r1 2", 4, 4}, LineCase{"1\r", 0, 1},
                                         LineCase{"", 0, 0}));

// A stream buffer that counts how often it is asked to flush.
class Sync_counter : public std::stringbuf {
public:
    int syncs = 0;

protected:
    int sync() override
    {
        ++syncs;
        return 0;
    }
};

TEST(ExtractionTest, FlushesTheTiedStreamAndTreatsTheWidthAsGreaterThanGreater)
{
    // The tied stream is flushed before anything is read, as the sentry of
    // >> does; the width is reset by a name, and left by a number.
    Sync_counter tied_buffer;
    std::ostream tied(&tied_buffer);
    std::istringstream is("Ann 42 ");
    is.tie(&tied);
    std::string name;
    double x = 0;
    is.width(5);
    read_name_uncounted(is, name);
    EXPECT_EQ(tied_buffer.syncs, 1);
    EXPECT_EQ(is.width(), 0);
    is.width(5);
    read_grade_uncounted(is, x);
    EXPECT_EQ(tied_buffer.syncs, 2);
    EXPECT_EQ(is.width(), 5);
    EXPECT_EQ(name, "Ann");
    EXPECT_EQ(x, 42);
    is.width(5);
    read_grade_uncounted(is, x);  // nothing left: the tied stream is flushed all the same
    EXPECT_EQ(tied_buffer.syncs, 3);
    EXPECT_TRUE(is.fail());
}

// Numerals of thousands of digits and exponents of four digits and more,
// whose range must be judged from the digits and the exponent together.
struct LongCase {
    const char* what;
    std::string text;
    double value;
    bool fails;
};

class LongNumeralTest : public testing::TestWithParam<LongCase> {};

TEST_P(LongNumeralTest, JudgesTheRangeOfTheWholeNumeral)
{
    const LongCase& c = GetParam();
    for (const std::size_t chunk : std::vector<std::size_t>{0, 7, 100000}) {
        Chunked_buffer buffer(c.text, chunk);
        std::istream is(&buffer);
        double x = -1234.5;
        read_grade_uncounted(is, x);
        EXPECT_EQ(is.fail(), c.fails) << "chunk " << chunk;
        EXPECT_TRUE(same(x, c.value)) << "chunk " << chunk << ": " << x;
        EXPECT_TRUE(is.eof()) << "chunk " << chunk;  // the whole text was taken
    }
}

const std::string zeros5000(5000, '0');
const double max = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Numerals, LongNumeralTest,
    testing::Values(
        LongCase{"small digits, large exponent", "0." + zeros5000 + "1e10000", max, true},
        LongCase{"small digits, exponent too small to help", "0." + zeros5000 + "1e4000", 0, false},
        LongCase{
            "small digits, exponent that brings it to 1", "0." + zeros5000 + "1e5001", 1, false},
        LongCase{
            "large digits, exponent that brings it to 1", "1" + zeros5000 + "e-5000", 1, false},
        LongCase{"large digits, small exponent", "1" + zeros5000 + "e-10000", 0, false},
        LongCase{
            "large digits, negative, small exponent", "-1" + zeros5000 + "e-10000", -0.0, false},
        LongCase{"large digits to the largest range", "1" + zeros5000 + "e-4692", 1e308, false},
        LongCase{"large digits alone", "1" + zeros5000, max, true},
        LongCase{"negative large digits alone", "-1" + zeros5000, -max, true},
        LongCase{"four-digit exponent, leading zero", "1e0308", 1e308, false},
        LongCase{"four-digit exponent, too large", "1e0309", max, true},
        LongCase{"four-digit exponent, too small", "1e-0400", 0, false},
        LongCase{"eleven-digit exponent", "1e99999999999", max, true},
        LongCase{"zero, eleven-digit exponent", "0e99999999999", 0, false},
        LongCase{"eleven-digit negative exponent", "5e-99999999999", 0, false}),
    [](const testing::TestParamInfo<LongCase>& p) { return case_name(p.param.what); });

}  // namespace

}  // namespace fails

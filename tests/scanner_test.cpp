#include "scanner.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
// numeral table above holds on every platform); that >> is a reference only
// where it is the library in use.
#if defined(__GLIBCXX__)
const bool libstdcxx = true;
#else
const bool libstdcxx = false;
#endif

template <class T>
std::string differs_from_extraction(const std::string& text,
                                    std::istream& (*ours)(std::istream&, T&), const T& start)
{
    std::istringstream a(text), b(text);
    for (int step = 0; step < 1000; ++step) {
        T x = start, y = start;
        ours(a, x);
        b >> y;
        const std::ios_base::iostate sa = a.rdstate(), sb = b.rdstate();
        a.clear();
        b.clear();
        const auto pa = a.tellg(), pb = b.tellg();
        if (!same(x, y) || sa != sb || pa != pb) {
            std::ostringstream why;
            why.precision(17);
            why << "step " << step << ": ours gave " << x << ", state " << sa << ", at " << pa
                << "; >> gave " << y << ", state " << sb << ", at " << pb;
            return why.str();
        }
        if (pa == std::streampos(-1) || static_cast<std::size_t>(pa) >= text.size())
            return "";
        if (sa & std::ios_base::failbit) {
            a.get();
            b.get();
        }
    }
    return "";
}

TEST(ReadGradeTest, MatchesExtractionOnChosenTexts)
{
    if (!libstdcxx)
        GTEST_SKIP() << "the reference is the >> of libstdc++";
    const std::string digits400(400, '7');
    const std::string zeros400(400, '0');
    const std::vector<std::string> texts{"",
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
    for (const std::string& t : texts)
        EXPECT_EQ(differs_from_extraction(t, read_grade, -1234.5), "") << "text: " << t;
}

TEST(ReadGradeTest, MatchesExtractionOnGeneratedTexts)
{
    if (!libstdcxx)
        GTEST_SKIP() << "the reference is the >> of libstdc++";
    // Texts made of the characters that matter to a numeral, so that signs,
    // points, exponents and their neighbours meet in every arrangement.
    const std::string alphabet = "0123456789000...++--eeEE  \nx";
    std::uint64_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state);  // as wide as a string index
    };
    for (int i = 0; i < 200000; ++i) {
        std::string t(next() % 24, ' ');
        for (char& ch : t)
            ch = alphabet[next() % alphabet.size()];
        if (next() % 50 == 0)
            t.insert(next() % (t.size() + 1), std::string(300 + next() % 200, '9'));
        const std::string why = differs_from_extraction(t, read_grade, -1234.5);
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
        EXPECT_EQ(differs_from_extraction(t, read_name, std::string("old")), "") << "text: " << t;
}

// A buffer that holds a text and then fails, as a file that cannot be read.
class Failing_buffer : public std::streambuf {
public:
    explicit Failing_buffer(std::string text) : text_(std::move(text))
    {
        char* const first = &text_[0];
        setg(first, first, first + text_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("read error"); }

private:
    std::string text_;
};

TEST(ReadGradeTest, FailingBufferSetsStateAsExtractionDoes)
{
    if (!libstdcxx)
        GTEST_SKIP() << "the reference is the >> of libstdc++";
    for (const char* t : {"", "  ", "12", "-", "1e", "1e+"}) {
        Failing_buffer ba(t), bb(t);
        std::istream a(&ba), b(&bb);
        double x = 1, y = 1;
        read_grade(a, x);
        b >> y;
        EXPECT_EQ(a.rdstate(), b.rdstate()) << "text: " << t;
        EXPECT_TRUE(a.bad()) << "text: " << t;

        Failing_buffer na(t), nb(t);
        std::istream c(&na), d(&nb);
        std::string n = "old", m = "old";
        read_name(c, n);
        d >> m;
        EXPECT_EQ(c.rdstate(), d.rdstate()) << "text: " << t;
        EXPECT_EQ(n, m) << "text: " << t;
    }
}

}  // namespace

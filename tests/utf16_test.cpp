// SPDX-License-Identifier: MIT
// Tests of UTF-16 text turned into UTF-8.

#include "utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fails {

namespace {

// One row of the table: a pair such as 0xD83D 0xDE00 must give the four bytes F0 9F 98 80, while a
// surrogate without its partner is kept as three bytes, 0xD800 as ED A0 80.
struct Utf16Case {
    // Used unchanged as the case's test name, so it must be unique and hold only letters and
    // digits.
    const char* what;
    std::vector<wchar_t> units;  // without the ending zero
    // Built from a literal, so it would end at a zero byte.
    std::string utf8;
};

class Utf8FromUtf16Test : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf8FromUtf16Test, GivesTheBytesOfEachCharacter)
{
    // A copy, since the parameter is const and the zero must be appended.
    std::vector<wchar_t> text = GetParam().units;
    // The call gets a pointer without a length, so this zero marks the end; for the empty case it
    // is the only unit.
    text.push_back(0);
    EXPECT_EQ(utf8_from_utf16(text.data()), GetParam().utf8);
}

// wchar_t literals would be UTF-32 on Linux: the units are written out.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8FromUtf16Test,
    testing::Values(
        Utf16Case{"Empty", {}, ""},
        Utf16Case{"Ascii", {'g', 'r', 'a', 'd', 'e', 's', '.', 't', 'x', 't'}, "grades.txt"},
        Utf16Case{"ControlBytes", {0x1B, '[', '2', 'J', 0x7F}, "\x1B[2J\x7F"},
        Utf16Case{"TwoBytes", {'J', 'o', 's', 0xE9, 0x80, 0x7FF}, "Jos\xC3\xA9\xC2\x80\xDF\xBF"},
        Utf16Case{"ThreeBytes", {0x800, 0x20AC, 0xFFFF}, "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        Utf16Case{"SurrogatePairs",
                  {0xD83D, 0xDE00, 0xD800, 0xDC00, 0xDBFF, 0xDFFF},
                  "\xF0\x9F\x98\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        Utf16Case{"LoneHighSurrogate", {'a', 0xD800, 'b'}, "a\xED\xA0\x80\x62"},
        Utf16Case{"HighSurrogateAtTheEnd", {0xDBFF}, "\xED\xAF\xBF"},
        Utf16Case{"LoneLowSurrogate", {0xDC00, 0xD83D, 0xDE00}, "\xED\xB0\x80\xF0\x9F\x98\x80"},
        Utf16Case{
            "HighSurrogatesInARow", {0xD800, 0xD83D, 0xDE00}, "\xED\xA0\x80\xF0\x9F\x98\x80"}),
    [](const testing::TestParamInfo<Utf16Case>& c) { return std::string(c.param.what); });

}  // namespace

}  // namespace fails

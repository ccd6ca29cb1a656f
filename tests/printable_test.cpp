// SPDX-License-Identifier: MIT
// Tests of text made safe for messages: escapes, names cut short, shell words.

#include "printable.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace fails {

namespace {

// Compares the escaped, shortened and shell-quoted forms of strings with the exact text expected.
// Two tables drive parameterized tests, one for printable and one for shell_quoted; the what of
// each row goes through case_name to become the test's name, so it must stay distinct within its
// table. The tests of shown_name stand alone, as they build their names from lengths.
struct Shown {
    const char* what;
    std::string text;
    std::string shown;
};

class PrintableTest : public testing::TestWithParam<Shown> {};

TEST_P(PrintableTest, ShowsTextAsText)
{
    EXPECT_EQ(printable(GetParam().text), GetParam().shown);
}

// The row that starts with a NUL gives its length, 6, since a plain literal would end at that
// byte. The ELF literal is split because E is a hex digit and would be taken into the \x7F escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTest,
    testing::Values(
        Shown{"printable ascii", "Ann-Marie_O'Neil~1", "Ann-Marie_O'Neil~1"},
        Shown{"utf8 letters",
              "Jos\xC3\xA9 Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80",
              "Jos\xC3\xA9 Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80"},
        Shown{"the backslash", "a\\b", "a\\\\b"},
        Shown{"named controls", "\t\n\r\x1B", "\\t\\n\\r\\e"},
        Shown{"other controls", std::string("\0\a\b\v\f\x7F", 6), "\\x00\\x07\\x08\\x0B\\x0C\\x7F"},
        Shown{"a terminal title and a clear", "\x1B]0;owned\a\x1B[2J", "\\e]0;owned\\x07\\e[2J"},
        Shown{"c1 controls", "\xC2\x80\xC2\x9B\xC2\xA0", "\\xC2\\x80\\xC2\\x9B\xC2\xA0"},
        Shown{"a lone continuation byte", "a\x80z", "a\\x80z"},
        Shown{"a cut sequence", "\xE2\x82", "\\xE2\\x82"},
        Shown{"an overlong form", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
        Shown{"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        Shown{"past u10ffff", "\xF4\x90\x80\x80\xF5", "\\xF4\\x90\\x80\\x80\\xF5"},
        Shown{"an elf header",
              "\x7F"
              "ELF\x02\x01",
              "\\x7FELF\\x02\\x01"}),
    [](const testing::TestParamInfo<Shown>& p) { return case_name(p.param.what); });

TEST(ShownNameTest, AShortNameIsShownWhole)
{
    // A name of exactly the limit is still whole: the cut starts one byte later.
    const std::string name(shown_name_bytes, 'n');
    EXPECT_EQ(shown_name(name), name);
    EXPECT_EQ(shown_name("Bo\x1B"), "Bo\\e");
}

TEST(ShownNameTest, ALongNameIsCutWithItsLength)
{
    const std::size_t length = 10000000;
    const std::string name(length, 'n');
    EXPECT_EQ(shown_name(name), std::string(shown_name_bytes, 'n') + "... (10000000 bytes)");
}

TEST(ShownNameTest, ACutNeverFallsInsideACharacter)
{
    // The character that straddles byte 60 is left out whole.
    const std::string euro = "\xE2\x82\xAC";
    // The euro sign fills bytes 59 to 61, so only the 58 letters stay, while the length told
    // counts all 58 + 3 + 2 = 63.
    const std::string name = std::string(58, 'a') + euro + "bc";
    EXPECT_EQ(shown_name(name), std::string(58, 'a') + "... (63 bytes)");
    // Bytes that are no character are cut one by one, escaped.
    const std::string bad = std::string(59, 'a') + "\xFF\xFF";
    // The first \xFF is byte 60 and stays, though its escape takes four characters: the limit
    // counts bytes of the name, not of what is shown.
    EXPECT_EQ(shown_name(bad), std::string(59, 'a') + "\\xFF... (61 bytes)");
}

struct Quoted {
    const char* what;
    std::string word;
    std::string bare;    // shell_quoted(word, false)
    std::string always;  // shell_quoted(word, true)
};

class ShellQuotedTest : public testing::TestWithParam<Quoted> {};

TEST_P(ShellQuotedTest, GivesAWordTheShellReadsBack)
{
    EXPECT_EQ(shell_quoted(GetParam().word, false), GetParam().bare);
    EXPECT_EQ(shell_quoted(GetParam().word, true), GetParam().always);
}

// Within single quotes a shell has no escape, so an apostrophe closes them, stands as \' and
// reopens them. A control byte needs the $'...' form, where \e and \' are read as escapes.
INSTANTIATE_TEST_SUITE_P(
    Words, ShellQuotedTest,
    testing::Values(Quoted{"plain", "grades.txt", "grades.txt", "'grades.txt'"},
                    Quoted{
                        "a space and a quote", "it's mine", "'it'\\''s mine'", "'it'\\''s mine'"},
                    Quoted{"empty", "", "''", "''"},
                    Quoted{"a backslash", "a\\b", "'a\\b'", "'a\\b'"},
                    Quoted{"a control", "\x1B[2J it's", "$'\\e[2J it\\'s'", "$'\\e[2J it\\'s'"},
                    Quoted{"utf8", "Zo\xC3\xAB", "'Zo\xC3\xAB'", "'Zo\xC3\xAB'"}),
    [](const testing::TestParamInfo<Quoted>& p) { return case_name(p.param.what); });

}  // namespace

}  // namespace fails

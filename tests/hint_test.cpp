// SPDX-License-Identifier: MIT
// Tests of the hints for a record that cannot be read.

#include "hint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace fails {

namespace {

// One row of the table below: the fields of an unreadable record, then the whole message expected
// for it. The two flags come last with defaults, so that rows in which neither matters can leave
// them out.
struct HintCase {
    // Becomes the end of the test's name through the generator at the foot of the table, so it
    // must be unique and hold only letters and digits.
    const char* what;
    std::string name;
    // Shows only in the hint about headings, which names this line.
    std::uint64_t line;
    bool first;
    bool midterm_read;
    // The text from where reading stopped. It is empty when the name took in the whole line, as
    // with fields joined by semicolons.
    std::string rest;
    // Ends in a newline when there is a hint, and is empty when none fits.
    std::string hint;
    // True when the name directly follows a digit: ",5" is then the tail of a grade such as 60,5,
    // while after a space it is just an odd name.
    bool name_after_digit = false;
    // True when reading stopped right behind a digit, so that a comma opening the rest splits a
    // number: 50 was read and ",5" is left.
    bool stopped_after_digit = false;
};

class HintTest : public testing::TestWithParam<HintCase> {};

TEST_P(HintTest, SaysWhatTheTextLooksLike)
{
    const HintCase& c = GetParam();
    // The initialisers go by position, so they must keep the order of the members of
    // Unreadable_record.
    EXPECT_EQ(hint(Unreadable_record{c.name,
                                     c.line,
                                     c.first,
                                     c.midterm_read,
                                     c.rest,
                                     c.name_after_digit,
                                     c.stopped_after_digit}),
              c.hint);
}

// Expected by two rows: one where the comma opens the rest, one where it opens the name.
const std::string decimal_comma =
    "fails: the grades look written with a decimal comma: write decimals with a point (50.5, not "
    "50,5)\n";

// What the run finds is tested whole in run_test; these are the edges.
INSTANTIATE_TEST_SUITE_P(
    Records, HintTest,
    testing::Values(
        HintCase{"NamePartsShownSafely",
                 "Ann",
                 3,
                 false,
                 false,
                 "L\xC3\xA9\x1B[2J\t50\t60",
                 "fails: a name cannot hold spaces: join its parts (Ann_L\xC3\xA9\\e[2J)\n"},
        HintCase{"TheJoinedNameCutOnceLikeAName",
                 "Ann",
                 1,
                 true,
                 false,
                 std::string(70, 'L') + " Lee 50",
                 "fails: a name cannot hold spaces: join its parts (Ann_" + std::string(56, 'L') +
                     "... (78 bytes))\n"},
        HintCase{"ALongNameJoinedCutOnceLikeAName",
                 std::string(70, 'A'),
                 1,
                 true,
                 false,
                 "Lee 50",
                 "fails: a name cannot hold spaces: join its parts (" + std::string(60, 'A') +
                     "... (74 bytes))\n"},
        HintCase{
            "WordsThenSomethingNoNumberIsNoNameHint", "Name", 5, false, false, "Mid 1e Fin", ""},
        HintCase{"SemicolonsFirstWhateverCommasTheCellsHold",
                 "Ann;50,5;60,5;70",
                 1,
                 true,
                 false,
                 "",
                 "fails: the fields look semicolon-separated: separate them with spaces or tabs "
                 "(export the sheet as tab-separated text)\n"},
        HintCase{"ACommaRightAfterTheMidterm",
                 "Ann",
                 2,
                 false,
                 true,
                 ",5 60 70",
                 decimal_comma,
                 false,
                 true},
        HintCase{"ACommaAfterSpaceIsNoDecimal", "Ann", 2, false, true, ",5", "", false, false},
        HintCase{
            "ACommaAfterTheNameIsNoDecimal", "Ann", 2, false, false, ",5 1 2", "", false, false},
        HintCase{"ANameThatIsTheRestOfAGrade",
                 ",5",
                 2,
                 false,
                 true,
                 "Bob 1 2",
                 decimal_comma,
                 true,
                 false},
        HintCase{"ANameOfACommaAfterSpace", ",5", 2, false, true, "Bob 1 2", "", false, false},
        HintCase{
            "NoNumberAfterAWordBeyondTheFirstRecord", "Name", 4, false, false, "Midterm Final", ""},
        HintCase{"HeadingsOnTheLineTheyAreOn",
                 "Name",
                 4,
                 true,
                 false,
                 " Midterm Final",
                 "fails: line 4 looks like a row of column headings: remove it\n"},
        HintCase{"ACommaAndNoDigit", "Ann", 1, true, true, ", 60", ""}),
    [](const testing::TestParamInfo<HintCase>& c) { return std::string(c.param.what); });

// The kind of each hint, as data, and what its words show.
TEST(HintOfTest, GivesTheKindThatTheMessageSays)
{
    // Both digit flags are fixed at false here, so a decimal comma needs a record built by hand.
    // The record is gone once the lambda returns, and the Hint is read after that.
    const auto of = [](std::string_view name, bool first, std::string rest) {
        return hint_of(Unreadable_record{name, 1, first, false, std::move(rest), false, false});
    };
    // The rest starts with a number, so there is no further part of a name to join.
    EXPECT_EQ(of("Ann", false, "50 60").kind, Hint_kind::none);
    const Hint semicolons = of("Ann;50;60", true, "");
    EXPECT_EQ(semicolons.kind, Hint_kind::delimited);
    EXPECT_EQ(semicolons.delimiter, ';');
    EXPECT_EQ(of("Ann,50,60", true, "").delimiter, ',');
    // The midterm counts as unread here, yet the kind is still the decimal comma: the digit just
    // before the comma is enough.
    EXPECT_EQ(hint_of(Unreadable_record{"Bob", 2, false, false, ",5 60", false, true}).kind,
              Hint_kind::decimal_comma);
    // Tabs part the words as spaces do, and joining stops at the first number: "Ann" and "Lee" are
    // joined, 50 and 60 are not.
    const Hint spaces = of("Ann", false, "Lee\t50\t60");
    EXPECT_EQ(spaces.kind, Hint_kind::name_with_spaces);
    EXPECT_EQ(spaces.joined, "Ann_Lee");
    EXPECT_EQ(of("Name", true, "Midterm Final").kind, Hint_kind::headings);
    // A default Hint gives the same empty text that the table expects where nothing fits.
    EXPECT_EQ(hint_message(Hint{}, 1), "");
}

}  // namespace

}  // namespace fails

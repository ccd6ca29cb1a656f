// SPDX-License-Identifier: MIT
// Tests of a run's outcome as JSON.

#include "outcome.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace fails {

namespace {

// Checks the JSON text written for a finished run, whether it reported or stopped early. Two
// helpers build the outcomes, one for a stop with its line, name and hint, the other for a run
// that only counts failing. Each outcome is paired in a table with the text expected, and one
// parameterized test compares the two as whole strings, so key order, spacing and escapes all
// count.
struct OutcomeJsonCase {
    const char* what;
    Run_outcome outcome;
    std::string json;
};

class OutcomeJsonTest : public testing::TestWithParam<OutcomeJsonCase> {};

TEST_P(OutcomeJsonTest, WritesEveryKeyWithNullForWhatIsNot)
{
    EXPECT_EQ(outcome_json(GetParam().outcome), GetParam().json);
}

Run_outcome stopped(Stop stop, std::uint64_t line, bool first, std::string name, Hint hint)
{
    Run_outcome o;
    o.status = 1;
    o.stop = stop;
    o.line = line;
    o.first = first;
    o.name = std::move(name);
    o.hint = std::move(hint);
    return o;
}

// Status and stop keep their defaults, which the Report case expects as 0 and null.
Run_outcome failing(std::uint64_t n)
{
    Run_outcome o;
    o.failing = n;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeJsonTest,
    testing::Values(
        OutcomeJsonCase{"Report",
                        failing(18446744073709551615U),
                        R"({"status":0,"stop":null,"hint":null,"failing":18446744073709551615})"},
        OutcomeJsonCase{"ReadError",
                        stopped(Stop::read_error, 0, false, "", {}),
                        R"({"status":1,"stop":{"kind":"read-error","line":null,"first":false,)"
                        R"("name":null,"joined":null},"hint":null,"failing":0})"},
        OutcomeJsonCase{
            "NameWithSpaces",
            stopped(Stop::unreadable_record, 2, false, "Ann",
                    Hint{Hint_kind::name_with_spaces, 0, "Ann_Lee"}),
            R"({"status":1,"stop":{"kind":"unreadable-record","line":2,"first":false,)"
            R"("name":"Ann","joined":"Ann_Lee"},"hint":"name-with-spaces","failing":0})"},
        // A name as a message shows it holds backslashes and may hold
        // quotes and any character of UTF-8.
        OutcomeJsonCase{
            "NameEscaped",
            stopped(Stop::no_homework, 7, true, "A\\e\"\xC3\xA9\xE2\x80\xAE", {}),
            "{\"status\":1,\"stop\":{\"kind\":\"no-homework\",\"line\":7,\"first\":true,"
            "\"name\":\"A\\\\e\\\"\xC3\xA9\xE2\x80\xAE\",\"joined\":null},\"hint\":null,"
            "\"failing\":0}"},
        OutcomeJsonCase{
            "Semicolons",
            stopped(Stop::unreadable_record, 1, true, "a;b;c", Hint{Hint_kind::delimited, ';', ""}),
            R"({"status":1,"stop":{"kind":"unreadable-record","line":1,"first":true,)"
            R"("name":"a;b;c","joined":null},"hint":"semicolon-separated","failing":0})"},
        OutcomeJsonCase{
            "Commas",
            stopped(Stop::unreadable_record, 1, true, "a,b,c", Hint{Hint_kind::delimited, ',', ""}),
            R"({"status":1,"stop":{"kind":"unreadable-record","line":1,"first":true,)"
            R"("name":"a,b,c","joined":null},"hint":"comma-separated","failing":0})"},
        OutcomeJsonCase{
            "Others",
            stopped(Stop::unreadable_record, 3, false, "x", Hint{Hint_kind::decimal_comma, 0, ""}),
            R"({"status":1,"stop":{"kind":"unreadable-record","line":3,"first":false,)"
            R"("name":"x","joined":null},"hint":"decimal-comma","failing":0})"},
        OutcomeJsonCase{"Memory",
                        stopped(Stop::memory, 0, false, "", {}),
                        R"({"status":1,"stop":{"kind":"memory","line":null,"first":false,)"
                        R"("name":null,"joined":null},"hint":null,"failing":0})"},
        OutcomeJsonCase{"ControlBytes",
                        stopped(Stop::write_error, 0, false, std::string("\x01\x1f", 2), {}),
                        R"({"status":1,"stop":{"kind":"write-error","line":null,"first":false,)"
                        R"("name":"\u0001\u001f","joined":null},"hint":null,"failing":0})"}),
    [](const testing::TestParamInfo<OutcomeJsonCase>& p) { return case_name(p.param.what); });

}  // namespace

}  // namespace fails

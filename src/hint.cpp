// SPDX-License-Identifier: MIT
// Hints for a record that cannot be read, where its bytes show the cause.

#include "hint.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "printable.h"

namespace fails {

namespace {

bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether text begins as a numeral that reads: digits, after a sign, a
// point, or both.
bool starts_as_number(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && is_digit(text[i]);
}

// Whether text may be part of a name: two bytes or more, the first a
// letter (or a byte of a character that is not ASCII). A single x or a
// dash where a grade should be is more likely a grade left out.
bool is_name_part(std::string_view text)
{
    const auto first = static_cast<unsigned char>(text[0]);
    return text.size() >= 2 &&
           ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first >= 0x80);
}

// The whitespace-separated words of text.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> found;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && is_space(text[at]))
            ++at;
        if (at == text.size())
            return found;
        const std::size_t start = at;
        while (at < text.size() && !is_space(text[at]))
            ++at;
        found.push_back(text.substr(start, at - start));
    }
}

// Whether text begins with a comma and a digit: the rest of a grade
// written with a decimal comma.
bool starts_with_decimal_comma(std::string_view text)
{
    return text.size() >= 2 && text[0] == ',' && is_digit(text[1]);
}

std::string line(const std::string& text)
{
    return "fails: " + text + "\n";
}

}  // namespace

std::string hint(const Unreadable_record& r)
{
    // A record of a class file has four fields at least and a row of
    // headings three: two separators in one name are fields run together.
    for (const char separator : {',', ';'}) {
        if (std::count(r.name.begin(), r.name.end(), separator) >= 2)
            return line(std::string("the fields look ") +
                        (separator == ',' ? "comma" : "semicolon") +
                        "-separated: separate them with spaces or tabs (export the sheet as "
                        "tab-separated text)");
    }
    if (starts_with_decimal_comma(r.rest) || starts_with_decimal_comma(r.name))
        return line("the grades look written with a decimal comma: write decimals with a point "
                    "(50.5, not 50,5)");
    if (r.midterm_read)
        return "";
    const std::vector<std::string_view> after = words(r.rest);
    const auto number = std::find_if(after.begin(), after.end(), starts_as_number);
    if (!after.empty() && number != after.begin() && number != after.end() &&
        std::all_of(after.begin(), number, is_name_part)) {
        // Each part shown on its own: a name may be too long to copy.
        std::string joined = shown_name(r.name);
        for (auto w = after.begin(); w != number; ++w)
            joined += "_" + shown_name(*w);
        return line("a name cannot hold spaces: join its parts (" + joined + ")");
    }
    if (r.first && after.size() >= 2 && number == after.end())
        return line("line " + std::to_string(r.line) +
                    " looks like a row of column headings: remove it");
    return "";
}

}  // namespace fails

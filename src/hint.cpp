// SPDX-License-Identifier: MIT
// Hints for a record that cannot be read, where its bytes show the cause.

#include "hint.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "characters.h"
#include "printable.h"

namespace fails {

namespace {

// Whether text begins with a numeral that reads: digits, after a sign, a
// point or both, and an exponent, if any, with digits of its own (1e is
// no number, as the reading takes it).
bool starts_as_number(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i]))
            digit = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digit)
        return false;
    if (i == text.size() || (text[i] != 'e' && text[i] != 'E'))
        return true;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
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

}  // namespace

Hint hint_of(const Unreadable_record& r)
{
    // A record of a class file has four fields at least and a row of
    // headings three: two separators in one name are fields run together.
    // Semicolons first: a sheet that separates its fields so writes its
    // decimals with commas.
    for (const char separator : {';', ','}) {
        if (std::count(r.name.begin(), r.name.end(), separator) >= 2)
            return Hint{Hint_kind::delimited, separator, {}};
    }
    if ((r.stopped_after_digit && starts_with_decimal_comma(r.rest)) ||
        (r.name_after_digit && starts_with_decimal_comma(r.name)))
        return Hint{Hint_kind::decimal_comma, 0, {}};
    if (r.midterm_read)
        return Hint{};
    const std::vector<std::string_view> after = words(r.rest);
    const auto number = std::find_if(after.begin(), after.end(), starts_as_number);
    if (!after.empty() && number != after.begin() && number != after.end() &&
        std::all_of(after.begin(), number, is_name_part)) {
        // The name joined is shown as any name is; only as much of it is
        // copied as a message can show, as a name may be too long to copy.
        const std::size_t enough = shown_name_bytes + 4;
        std::string joined(r.name.substr(0, enough));
        std::size_t size = r.name.size();
        for (auto w = after.begin(); w != number; ++w) {
            if (joined.size() < enough)
                joined.append("_").append(*w);
            size += 1 + w->size();
        }
        return Hint{Hint_kind::name_with_spaces, 0, shown_name(joined, size)};
    }
    if (r.first && after.size() >= 2 && number == after.end())
        return Hint{Hint_kind::headings, 0, {}};
    return Hint{};
}

std::string hint_message(const Hint& h, std::uint64_t line)
{
    switch (h.kind) {
    case Hint_kind::delimited:
        return message(std::string("the fields look ") +
                       (h.delimiter == ',' ? "comma" : "semicolon") +
                       "-separated: separate them with spaces or tabs (export the sheet as "
                       "tab-separated text)");
    case Hint_kind::decimal_comma:
        return message("the grades look written with a decimal comma: write decimals with a point "
                       "(50.5, not 50,5)");
    case Hint_kind::name_with_spaces:
        return message("a name cannot hold spaces: join its parts (" + h.joined + ")");
    case Hint_kind::headings:
        return message("line " + std::to_string(line) +
                       " looks like a row of column headings: remove it");
    case Hint_kind::none:
        break;
    }
    return "";
}

std::string hint(const Unreadable_record& r)
{
    return hint_message(hint_of(r), r.line);
}

}  // namespace fails

// SPDX-License-Identifier: MIT
#ifndef FAILS_HINT_H
#define FAILS_HINT_H

// What the text of a record that cannot be read suggests went wrong, such
// as a spreadsheet's export in another shape than a class file's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fails {

// A record that could not be read, as the run saw it.
struct Unreadable_record {
    std::string_view name;     // its name, as read
    std::uint64_t line;        // the line its name begins on
    bool first;                // no record was read before it
    bool midterm_read;         // it stopped at the final grade, not the midterm
    std::string rest;          // its line from where reading stopped, up to a bound
    bool name_after_digit;     // its name follows a digit with no whitespace between
    bool stopped_after_digit;  // so does the text where reading stopped
};

// The most bytes of the rest of the line that a hint looks at.
const std::size_t hint_rest_bytes = 256;

// Returns the message line ("fails: " to a newline) that says what the
// record's text looks like and what to do, or "" where its bytes show no
// cause: fields separated by semicolons or commas (two or more in its name,
// semicolons first); a decimal comma (a comma and a digit right after a
// grade's digits, where reading stopped or at the name's start); a name
// with a space (words of two bytes or more, from a letter, where the
// midterm should be, then a number on the line; the name shown joined); a
// row of headings (the first record, words after its name and no number).
std::string hint(const Unreadable_record& r);

}  // namespace fails

#endif

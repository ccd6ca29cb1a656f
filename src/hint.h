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

// What a record's text looks like, as a hint says it.
enum class Hint_kind { none, delimited, decimal_comma, name_with_spaces, headings };

// A hint, as data: its kind and what its words show.
struct Hint {
    Hint_kind kind = Hint_kind::none;
    char delimiter = 0;  // delimited: ';' or ','
    std::string joined;  // name_with_spaces: the name joined, as a message shows a name
};

// Returns what the record's text looks like, or a hint of kind none where
// its bytes show no cause: fields separated by semicolons or commas (two
// or more in its name, semicolons first); a decimal comma (a comma and a
// digit right after a grade's digits, where reading stopped or at the
// name's start); a name with a space (words of two bytes or more, from a
// letter, where the midterm should be, then a number on the line; the name
// joined); a row of headings (the first record, words after its name and
// no number).
Hint hint_of(const Unreadable_record& r);

// Returns the message line of h ("fails: " to a newline) for the record on
// line, or "" for a hint of kind none.
std::string hint_message(const Hint& h, std::uint64_t line);

// Returns hint_message(hint_of(r), r.line).
std::string hint(const Unreadable_record& r);

}  // namespace fails

#endif

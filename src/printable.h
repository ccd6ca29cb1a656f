// SPDX-License-Identifier: MIT
#ifndef FAILS_PRINTABLE_H
#define FAILS_PRINTABLE_H

// Text from the input or the command line, made safe to show in a message:
// a terminal shows it as text and never takes it for a command; and the
// line of a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace fails {

// Returns text with printable ASCII and well-formed UTF-8 characters as they
// are, and every other byte escaped: the backslash as \\, control bytes as
// \t, \n, \r, \e or \xHH, and the C1 controls (U+0080 to U+009F) and bytes
// that are no part of a well-formed UTF-8 character as \xHH.
std::string printable(std::string_view text);

// The most bytes of a name that a message shows.
const std::size_t shown_name_bytes = 60;

// Returns name as printable shows it; a name of more than shown_name_bytes
// bytes is cut after at most that many, never inside a character, and
// followed by "... (N bytes)", N its whole length.
std::string shown_name(std::string_view name);

// Returns, as shown_name shows it, a name of size bytes whose first bytes
// are start: all of them, or at least shown_name_bytes + 4.
std::string shown_name(std::string_view start, std::size_t size);

// What every message of the program begins with.
inline constexpr char message_prefix[] = "fails: ";

// Returns the line of a message: message_prefix, text and a newline.
std::string message(std::string_view text);

// Returns word as a shell reads it back: as it is when it is not empty and
// holds only letters, digits and ._/+,:@%- (unless always_quote); else in
// single quotes, each ' written '\''; or, when printable escapes any of its
// bytes, in $'...' with those escapes and ' written \'.
std::string shell_quoted(std::string_view word, bool always_quote);

}  // namespace fails

#endif

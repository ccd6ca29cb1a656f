// SPDX-License-Identifier: MIT
#ifndef FAILS_CHARACTERS_H
#define FAILS_CHARACTERS_H

// The bytes of a class file as reading tells them apart, in the "C" locale.

namespace fails {

// Whether c is whitespace: space, tab, line feed, vertical tab, form feed
// or carriage return.
inline bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether c is a decimal digit.
inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether c may begin a numeral (a digit, a sign or a point), which would
// go on a homework list before it.
inline bool may_begin_numeral(char c)
{
    return is_digit(c) || c == '+' || c == '-' || c == '.';
}

}  // namespace fails

#endif

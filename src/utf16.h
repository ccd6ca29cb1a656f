// SPDX-License-Identifier: MIT
#ifndef FAILS_UTF16_H
#define FAILS_UTF16_H

// Text that the system gives as UTF-16, as Windows gives a program's
// arguments, turned into the UTF-8 bytes that the rest of the program reads.

#include <string>

namespace fails {

// Returns the UTF-8 form of units, a text ended by a zero unit whose every
// wchar_t is one UTF-16 code unit. A surrogate that is not half of a pair
// becomes the three bytes that its value would take (as WTF-8 writes it),
// which are not well-formed UTF-8, so that a message shows them escaped.
std::string utf8_from_utf16(const wchar_t* units);

}  // namespace fails

#endif

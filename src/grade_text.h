// SPDX-License-Identifier: MIT
#ifndef FAILS_GRADE_TEXT_H
#define FAILS_GRADE_TEXT_H

// The text of a grade in the report.

#include <cstdint>

namespace fails {

// Writes into [p, e) the text that printf's %g writes of g (six
// significant digits, general notation, in the "C" locale) and returns its
// end; room for 32 characters is always enough.
char* put_grade(char* p, char* e, double g);

// Writes at p the text that %g writes of n thousandths (n / 1000 exactly),
// 0 <= n < 10^6, and returns its end: "0" for none; 8 bytes are written,
// whatever the text's length.
char* put_thousandths(char* p, std::uint32_t n);

}  // namespace fails

#endif

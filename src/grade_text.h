// SPDX-License-Identifier: MIT
#ifndef FAILS_GRADE_TEXT_H
#define FAILS_GRADE_TEXT_H

// The text of a grade in the report.

namespace fails {

// Writes into [p, e) the text that printf's %g writes of g (six
// significant digits, general notation, in the "C" locale) and returns its
// end; room for 32 characters is always enough.
char* put_grade(char* p, char* e, double g);

}  // namespace fails

#endif

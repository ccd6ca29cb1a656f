// SPDX-License-Identifier: MIT
#ifndef FAILS_LINE_SORT_H
#define FAILS_LINE_SORT_H

// The order of the report's lines by name.

#include "report.h"

namespace fails {

// Puts the lines of r in byte order of names (bytes as unsigned values, a
// proper prefix first); lines with equal names stay in the order they were
// added. Takes room for up to 65,536 lines (3 MiB, and 64 KiB of counts)
// while it sorts; throws std::bad_alloc, with r as it was, where there is
// none.
void sort_lines(Report& r);

}  // namespace fails

#endif

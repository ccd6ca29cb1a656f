// SPDX-License-Identifier: MIT
#ifndef FAILS_FAILS_ITERS_H
#define FAILS_FAILS_ITERS_H

// Moving the failing students out of a class of records.

#include <vector>

#include "Student_info.h"

namespace fails {

// Tests every record of students once with fgrade, in order, and returns the
// failing ones in their order; the passing ones stay in students in theirs.
// Works in place in one pass, in time linear in the number of records. If
// fgrade throws, the exception passes on and students is left part-way.
std::vector<Student_info> extract_fails(std::vector<Student_info>& students);

}  // namespace fails

#endif

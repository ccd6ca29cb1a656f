// SPDX-License-Identifier: MIT
#ifndef FAILS_TESTS_REFERENCE_H
#define FAILS_TESTS_REFERENCE_H

// The plain way of doing a whole run, which the program's fast paths are
// held to: records read a character at a time as the README says, each
// number converted by strtod, the median of a sorted copy, the lines
// stably sorted by name and written with %g.

#include <optional>
#include <string>

#include "distribution.h"

namespace fails {

// What a run writes: its report, its messages and its exit status; and
// the distribution of its grades, where it gives one.
struct Outcome {
    std::string out;
    std::string err;
    int status;
    std::optional<Distribution> distribution;
};

// Returns what a run of the program on text must write, as the README
// says: the report of the failing students in byte order of names (equal
// names in input order), or the students without homework, and the
// message (and hint) of an unreadable record; and, but where a student has
// no homework, the distribution of the students graded: each counted at
// the whole part of the grade's text (at 59 where a failing grade's text is
// 60), those passing at 60 or 61 so counted named, the first 100 in name
// order (equal names in input order). Needs a C library whose
// strtod rounds correctly, as every one the program is built with does.
Outcome reference_run(const std::string& text);

}  // namespace fails

#endif

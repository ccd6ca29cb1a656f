// SPDX-License-Identifier: MIT
#ifndef FAILS_TESTS_REFERENCE_H
#define FAILS_TESTS_REFERENCE_H

// The plain way of doing a whole run, which the program's fast paths are
// held to: records read with the standard stream's >>, the median of a
// sorted copy, the lines stably sorted by name and written with %g.

#include <string>

namespace fails {

// What a run writes: its report, its messages and its exit status.
struct Outcome {
    std::string out;
    std::string err;
    int status;
};

// Returns what a run of the program on text must write, as the README
// says: the report of the failing students in byte order of names (equal
// names in input order), or the students without homework, and the
// message (and hint) of an unreadable record. Reads as >> reads with GNU
// libstdc++, which is where the program's reader makes its promise.
Outcome reference_run(const std::string& text);

}  // namespace fails

#endif

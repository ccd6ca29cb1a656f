// SPDX-License-Identifier: MIT
#ifndef FAILS_RUN_H
#define FAILS_RUN_H

// One run of the program: the class file in, the report of failing students
// out.

#include <iostream>

#include "reader.h"

namespace fails {

// Reads student records from in and writes to out, in byte order of names,
// one line "name grade" for every student whose grade is below 60, flushing
// each line. Returns 0 once all of in has been read and the report written.
// Otherwise writes lines "fails: ..." to err and returns 1: for a failed read
// (and then nothing to out), for the students without homework, by line and
// name (and then nothing to out), for a record whose midterm or final grade
// is missing or unreadable (after the report of the records before it), for
// a failed write, and when memory runs out. A failed read must leave the
// stream's buffer failing: a stream that ends after one is taken for whole.
int run(std::istream& in, std::ostream& out, std::ostream& err);

// The same run, its plain records read at level simd, which this
// processor must have (run uses best_simd()).
int run(std::istream& in, std::ostream& out, std::ostream& err, Simd simd);

}  // namespace fails

#endif

// SPDX-License-Identifier: MIT
#ifndef FAILS_RUN_H
#define FAILS_RUN_H

// One run of the program: the class file in, the report of failing students
// out.

#include <iostream>

#include "outcome.h"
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

// The same run, which also says what came of it in outcome, all of whose
// fields it sets: the status it returns, what stopped it (the first
// message's cause: a failed read, a failed write, the first student without
// homework, the unreadable record; or memory run out), that record's line
// and name, the hint of an unreadable record, and the report's lines once
// it is written.
int run(std::istream& in, std::ostream& out, std::ostream& err, Run_outcome& outcome);

// The same, its plain records read at the width simd.
int run(std::istream& in, std::ostream& out, std::ostream& err, Run_outcome& outcome, Simd simd);

// What a run gathers beside its report and its outcome: nothing more, or
// the distribution of the grades of the students it graded too.
enum class Gather { nothing_more, distribution };

// The same, which with Gather::distribution also gives in outcome the
// distribution (distribution.h), finished, partial where an unreadable
// record stopped the reading, and none where no report is written for a
// student without homework, nor where a read fails or memory runs out.
// The other forms gather none of it, at no cost.
int run(std::istream& in, std::ostream& out, std::ostream& err, Run_outcome& outcome, Simd simd,
        Gather gather);

}  // namespace fails

#endif

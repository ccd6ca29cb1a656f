// SPDX-License-Identifier: MIT
#ifndef FAILS_BENCH_CLASS_FILE_H
#define FAILS_BENCH_CLASS_FILE_H

// Deterministic class files for measuring the program.

#include <cstddef>
#include <cstdint>
#include <ostream>

struct Class_shape {
    std::size_t students;   // records to write
    double failing;         // fraction of the students who fail, 0 to 1
    unsigned max_homework;  // each record has 1 to max_homework grades
    std::uint64_t seed;     // the same seed gives the same file
};

// Writes shape.students records, one a line, to os. Names are unique and
// start with a letter; exactly floor(students * failing) students fail, and
// no grade lies near 60, so any correct grading gives the same report.
void write_class(std::ostream& os, const Class_shape& shape);

#endif

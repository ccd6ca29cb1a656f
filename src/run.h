#ifndef GUARD_run_h
#define GUARD_run_h

// One run of the program: the class file in, the report of failing students
// out.

#include <iostream>
#include <string>

// Reads student records from in and writes to out, in byte order of names,
// one line "name grade" for every student whose grade is below 60, flushing
// each line. Returns 0 once all of in has been read and the report written.
// Otherwise writes one line "fails: ..." to err and returns 1: for a student
// without homework (and then nothing to out), for a record whose midterm or
// final grade is missing or unreadable (after the report of the records
// before it), for a failed read or write, and when memory runs out.
int run(std::istream& in, std::ostream& out, std::ostream& err);

// Writes text to out and flushes it. Returns 0, or 1 after writing
// "fails: write error: REASON" to err when out has failed.
int print(std::ostream& out, std::ostream& err, const std::string& text);

#endif

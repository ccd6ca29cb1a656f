// SPDX-License-Identifier: MIT
#ifndef FAILS_REPORT_H
#define FAILS_REPORT_H

// The report: a line for each failing student, the name and the grade,
// gathered as extraction finds them, then ordered by name and written.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "Student_info.h"
#include "grown_array.h"

// A line of the report: the name and the grade. key holds the name's first
// 16 bytes as two big-endian numbers, zeros after a shorter name. For a
// name of up to 16 bytes, where is the line's position among the lines
// added times 32 plus the name's length; a longer name is kept whole in the
// report's names, after its length, and where is the offset of that length
// times 32 plus 31. Either way where grows in the order lines are added.
struct Report_line {
    std::uint64_t key[2];
    double grade;
    std::uint64_t where;
};

struct Report {
    std::vector<char> names;
    Grown_array<Report_line> lines;
};

// Adds to r the line of s: its name and grade(s), or the grade given, which
// must be grade(s). Throws as grade does.
void add_line(Report& r, const Student_info& s);
void add_line(Report& r, const Student_info& s, double grade);
void add_line(Report& r, std::string_view name, double grade);

// Puts the lines of r in byte order of names (bytes as unsigned values, a
// proper prefix first); lines with equal names stay in the order they were
// added. Takes room for up to 65,536 lines (2 MiB) while it sorts; throws
// std::bad_alloc, with r as it was, where there is none.
void sort_lines(Report& r);

// Writes the lines of r to out in their order, each the name, a space, the
// grade in general notation with 6 significant digits (as %g) and a newline,
// flushing each. Returns false at the first line that fails to be written.
bool write_lines(std::ostream& out, const Report& r);

#endif

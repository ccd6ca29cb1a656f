// SPDX-License-Identifier: MIT
#ifndef FAILS_REPORT_H
#define FAILS_REPORT_H

// The report: a line for each failing student, the name and the grade,
// gathered as extraction finds them, and written once ordered
// (line_sort.h orders them).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "Student_info.h"
#include "grown_array.h"

namespace fails {

// A line of the report: the name and the grade. key holds the name's first
// 16 bytes as two big-endian numbers, zeros after a shorter name. For a
// name of up to 16 bytes, where is the line's position among the lines
// added times 64 plus the name's length; a longer name is kept whole in the
// report's names, after its length, and where is the offset of that length
// times 64 plus 31. Either way where grows in the order lines are added.
// grade holds the bits of the grade, a double, or, where where has its
// thousandths mark, the number of thousandths whose text the grade's is.
struct Report_line {
    std::uint64_t key[2];
    std::uint64_t grade;
    std::uint64_t where;
};

// The lines of a report, kept apart by the first byte of their names (an
// empty name's with 0), so that their order is found from the second byte
// on: a first pass in place over lines gathered in one block costs more
// than keeping them apart as they come.
struct Report {
    std::vector<char> names;
    std::array<Grown_array<Report_line>, 256> lines;
    std::uint64_t line_count = 0;
};

// The layout of a line, for the report and its sort alone.
namespace report_internal {

// The bytes of a line's key; names of up to inline_size bytes live in
// the key alone.
const int key_bytes = 16;
const std::size_t inline_size = key_bytes;

// The low bits of where: a name's length, or the mark of a long name; and
// the mark of a grade in thousandths.
const std::uint64_t where_bits = 6;
const std::uint64_t long_mark = 31;
const std::uint64_t thousandths_mark = 32;

// Returns whether the name of l is longer than its key, and so kept in the
// report's names.
inline bool is_long(const Report_line& l)
{
    return (l.where & long_mark) == long_mark;
}

// Returns the offset in the report's names where the long name of l
// begins, after its length.
inline std::size_t long_name_at(const Report_line& l)
{
    return static_cast<std::size_t>(l.where >> where_bits) + sizeof(std::uint64_t);
}

// Returns the length of the name of l, whose report's names are names.
inline std::size_t name_size(const Report_line& l, const char* names)
{
    if (!is_long(l))
        return static_cast<std::size_t>(l.where & long_mark);
    std::uint64_t size;
    std::memcpy(&size, names + (l.where >> where_bits), sizeof size);
    return static_cast<std::size_t>(size);
}

// Returns byte i (from 0 to 15) of the key of l: of the name, or zero past
// it.
inline unsigned key_byte(const Report_line& l, int i)
{
    return static_cast<unsigned>(l.key[i / 8] >> (56 - 8 * (i % 8))) & 0xFFU;
}

}  // namespace report_internal

// Adds to r the line of a failing student: the name (of s, or the bytes
// given, which are copied) and the grade given. Throws std::bad_alloc where
// there is no room for the line.
void add_line(Report& r, const Student_info& s, double grade);
void add_line(Report& r, std::string_view name, double grade);

// Adds to r the line of a failing student whose grade's text is that of
// thousandths / 1000 (from 0 to 999,999 thousandths), as add_line does.
void add_thousandths_line(Report& r, std::string_view name, std::uint32_t thousandths);

// Writes the lines of r to out, by the first bytes of their names and
// within those in the order added or sort_lines left them, each the name,
// a space, the grade in general notation with 6 significant digits (as %g)
// and a newline, flushing each. Returns false at the first line that fails
// to be written.
bool write_lines(std::ostream& out, const Report& r);

}  // namespace fails

#endif

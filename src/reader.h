// SPDX-License-Identifier: MIT
#ifndef FAILS_READER_H
#define FAILS_READER_H

// Reading a class file a record at a time: the plain records most class
// files hold, read where they lie and kept in hundredths, and every other
// record, read as a Student_info; and where the reading is in the text.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <vector>

#include "Student_info.h"

// The plain path costs less than a call to it, which clang keeps even
// where the program is linked whole (0.91 of the time with none failing
// once it is gone); GCC inlines it unasked, and refuses the hint where
// the body lies in another file, so the hint is clang's alone.
#if defined(__clang__)
#define FAILS_INLINE_WHEN_LINKED_WHOLE __attribute__((always_inline))
#else
#define FAILS_INLINE_WHEN_LINKED_WHOLE
#endif

namespace fails {

// The most homework grades a plain record holds.
const std::size_t plain_homework_max = 32;

// A record as most class files hold it: every grade a number of 1 to 6
// digits and up to 2 decimals, 1 to plain_homework_max homework grades,
// and the name where it lies in the characters read (valid until the
// reading goes on). Each grade is kept in hundredths: the midterm, the
// final, then the homework grades; and the lowest homework grade.
struct Plain_record {
    std::string_view name;
    std::uint32_t hundredths[2 + plain_homework_max];
    std::size_t homework_count;
    std::uint32_t lowest_homework;
};

// The plain records read at once, in the order of the text: the first
// count of records.
struct Plain_records {
    std::size_t count;
    Plain_record records[64];
};

// The widths at which plain records can be read: a byte at a time, or a
// block of 32 or 64 bytes with the vector instructions of AVX2 or AVX-512.
enum class Simd { none, avx2, avx512 };

// Returns the widest way this processor reads plain records, up to the
// cap the program was built with (FAILS_SIMD): Simd::none but on x86-64.
Simd best_simd();

// Where a reader is in its text, in lines counted from 1: the line it has
// reached, and the line on which the name of the record last read begins;
// and, where that record could not be read, whether its midterm grade was,
// whether its name begins right where the homework grades before it end,
// and whether the text where its final grade should be begins right where
// the midterm ends and is no numeral (as the rest of a grade written with a
// decimal comma does). glued_line is the reader's own: the line on which
// the text after the last record begins where it so follows that record's
// homework, 0 otherwise.
struct Text_position {
    std::uint64_t line = 1;
    std::uint64_t record_line = 1;
    bool midterm_read = false;
    bool name_after_digit = false;
    bool stopped_after_digit = false;
    std::uint64_t glued_line = 0;
};

// What read_next read.
enum class Next { plain, record, none };

// Reads the next records of is: plain ones (see read_plain_records), as
// many as follow one another, up to a batch, into plain, at the width simd
// (which this processor must have), returning Next::plain; or else one
// record into s, as read_record reads it, returning Next::record; or,
// where read_record fails, nothing, returning Next::none with the stream
// failed and s's name that of the record that could not be read, empty
// where nothing but whitespace was left. Keeps at up to date with the
// lines read.
FAILS_INLINE_WHEN_LINKED_WHOLE
Next read_next(std::istream& is, Plain_records& plain, Student_info& s, Text_position& at,
               Simd simd);

// Reads one record from is into s, as read(is, s) does, keeping at up to
// date: the lines read, the line on which the record's name begins, and,
// where it fails, whether its midterm was read.
std::istream& read_record(std::istream& is, Student_info& s, Text_position& at);

// Reads a homework list into hw, as read_hw(in, hw) does, adding to line
// the line ends read (a line feed, a carriage return, or the two together).
std::istream& read_homework(std::istream& in, std::vector<double>& hw, std::uint64_t& line);

// Reads into batch the records in the plainest form that follow one
// another from the start of what is has buffered, each where it lies whole
// in it, as many as the batch holds, at the width simd (which this
// processor must have). Such a record is a name of bytes above the space,
// then a midterm, a final and 1 to 32 homework grades, each a number of 1
// to 6 digits and up to 2 decimals, each field followed by one space, the
// last by a line feed, and after it the next name's first byte (none that
// may begin a numeral). Stores each with the values read would store,
// consumes what read would (up to the next name), adds a line to line for
// each, and returns how many; returns 0, having consumed nothing, where the
// first is not so plain or lies too near the end of what is buffered, or
// is is not good.
std::size_t read_plain_records(std::istream& is, Plain_records& batch, std::uint64_t& line,
                               Simd simd);

}  // namespace fails

#endif

// SPDX-License-Identifier: MIT
#ifndef FAILS_READER_H
#define FAILS_READER_H

// Reading a class file a record at a time: the plain records most class
// files hold, read where they lie, at the widest level of instructions the
// processor has, and every other record, read into its fields; and where
// the reading is in the text.

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "attributes.h"
#include "median.h"
#include "plain_record.h"

namespace fails {

// The levels of the processor's instructions that plain records can be
// read at: a byte at a time, or 64 bytes at a time with the vector
// instructions of AVX2 or AVX-512, or, in a WebAssembly program built with
// them (-msimd128), those of SIMD128.
enum class Simd {
    none,
    avx2,
    avx512,
#if defined(__wasm_simd128__)
    simd128,
#endif
};

// Returns the widest level this processor has, up to the one the program
// was built for (FAILS_SIMD): Simd::none but on x86-64 and in WebAssembly
// built with SIMD128, where the engine that compiled it has it.
Simd best_simd();

// The fields of a record that a reading fills: a Student_info's, or any
// others of these types.
struct Record_fields {
    std::string& name;
    double& midterm;
    double& final;
    std::vector<double>& homework;
};

// Where a reader is in its text, in lines counted from 1: the line it has
// reached, and the line on which the name of the record last read begins.
struct Text_position {
    std::uint64_t line = 1;
    std::uint64_t record_line = 1;
};

// What the text of the record that could not be read showed, where one
// could not (false otherwise): whether its midterm grade was read, whether
// its name begins right where the homework grades before it end, and
// whether the text where its final grade should be begins right where the
// midterm ends and is no numeral (as the rest of a grade written with a
// decimal comma does). glued_line is the reader's own, kept from one
// record to the next.
struct Stop_evidence {
    bool midterm_read = false;
    bool name_after_digit = false;
    bool stopped_after_digit = false;
    std::uint64_t glued_line = 0;
};

// What read_next read.
enum class Next { plain, record, none };

// Reads the next records of is at level simd (which the processor must
// have): plain ones into plain, as read_plain_records does, returning
// Next::plain; or else one record into r, as read_record does, returning
// Next::record, or, where that fails, Next::none with the stream failed
// and r's name that of the record that could not be read (empty where
// only whitespace was left).
FAILS_INLINE_WHEN_LINKED_WHOLE
Next read_next(std::istream& is, Plain_records& plain, Record_fields r, Text_position& at,
               Stop_evidence& why, Simd simd);

// Reads one record from is into r as read(is, s) does, and returns is,
// keeping at up to date (the lines read, the line on which the record's
// name begins) and, where it fails, why.
std::istream& read_record(std::istream& is, Record_fields r, Text_position& at, Stop_evidence& why);

// Reads a homework list into hw as read_hw(in, hw) does, and returns in,
// adding to line the line ends read (a line feed, a carriage return, or
// the two together).
std::istream& read_homework(std::istream& in, std::vector<double>& hw, std::uint64_t& line);

// Reads into batch, at level simd (which the processor must have), as many
// plain records as follow one another whole in what is has buffered and
// the batch holds, and returns how many: 0, having consumed nothing, where
// the first is not plain or lies too near the end of what is buffered, or
// is is not good. Each is stored and consumed as read would store and
// consume it (up to the next name), and adds a line to line.
std::size_t read_plain_records(std::istream& is, Plain_records& batch, std::uint64_t& line,
                               Simd simd);

// Returns the function that finds the middle pair of a plain record's
// homework grades (median.h) at level simd, which the processor must have:
// middle_pair itself, but where a kernel of that level finds it faster.
// The function may read plain_homework_max values at its v, as many as a
// plain record has room for, however few its list holds.
Middle_pair_function middle_pair_at(Simd simd);

}  // namespace fails

#endif

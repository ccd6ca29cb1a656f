// SPDX-License-Identifier: MIT
#ifndef FAILS_SCANNER_H
#define FAILS_SCANNER_H

// Names and numerals taken from a stream, with the effect of >> on a string
// and on a double in the default "C" locale, and the line ends skipped on
// the way counted.

#include <cstdint>
#include <iostream>
#include <string>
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

// Extracts one grade from is into x with exactly the effect of is >> x with
// GNU libstdc++ in the default "C" locale, on every platform: the same
// characters consumed, the same value stored (0 for text that is no number,
// as 1e or 2E+ after their letters are consumed; the largest double for too
// large a magnitude; 0 for 1e-400) and the same state set, the tied stream
// flushed and nothing else changed. Adds to line the line ends in the
// whitespace skipped. Returns is. Unlike >>, it lets std::bad_alloc pass on
// to the caller instead of setting the error flag.
std::istream& read_grade(std::istream& is, double& x, std::uint64_t& line);

// Extracts one name, a run of non-whitespace bytes, from is into name with
// the effect of is >> name in the default "C" locale (the tied stream
// flushed, the field width reset), adding to line the line ends skipped,
// and returns is. Unlike >>, it lets std::bad_alloc pass on to the caller.
std::istream& read_name(std::istream& is, std::string& name, std::uint64_t& line);

// Reads a whole record, a name, two grades and a list of grades up to the
// first text that is no grade, where it lies in the characters is has
// buffered, with the effect of read_name, read_grade twice and the list's
// read_grade calls that end in a failure and a cleared state. Returns true
// when it has done so; returns false, having consumed nothing, where the
// record does not lie whole in the buffer, or is not plain (a grade that is
// unreadable, long or has an exponent), or is is not good: the general
// reading must then read it. Adds to line the line ends read, and sets
// name_line to the line on which the name begins.
bool read_record_in_place(std::istream& is, std::string& name, double& midterm, double& final,
                          std::vector<double>& hw, std::uint64_t& line, std::uint64_t& name_line);

// Reads, where it lies whole in the characters is has buffered and starts
// at the first of them, a record in the plainest form: a name of bytes
// above the space, then a midterm, a final and 1 to 32 homework grades,
// each a number of 1 to 6 digits and up to 2 decimals, each field followed
// by one space, the last by a line feed, and after it the next name's
// first byte (none that may begin a numeral). Stores it in r with the
// values read would store, consumes what read would (up to the next name),
// adds the line end to line and returns true; returns false, having
// consumed nothing, where the record is not so plain or lies too near the
// end of what is buffered, or is is not good.
FAILS_INLINE_WHEN_LINKED_WHOLE
bool read_plain_record(std::istream& is, Plain_record& r, std::uint64_t& line);

}  // namespace fails

#endif

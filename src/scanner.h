// SPDX-License-Identifier: MIT
#ifndef FAILS_SCANNER_H
#define FAILS_SCANNER_H

// The tokens of a class file: names and numerals, taken from a stream with
// the effect of >> on a string and on a double in the default "C" locale,
// and the line ends skipped on the way, counted. (scanner_internal.h reads
// them where they lie, for the reader.)

#include <cstdint>
#include <iostream>
#include <string>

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

}  // namespace fails

#endif

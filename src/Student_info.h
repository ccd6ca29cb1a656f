// SPDX-License-Identifier: MIT
#ifndef FAILS_STUDENT_INFO_H
#define FAILS_STUDENT_INFO_H

// The student record, how it is read from a text stream, and its order by name.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace fails {

struct Student_info {
    std::string name;
    double midterm, final;
    std::vector<double> homework;
};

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

// Where a reader is in its text, in lines counted from 1: the line it has
// reached, and the line on which the name of the record last read begins;
// and, where that record could not be read, whether its midterm grade was.
struct Text_position {
    std::uint64_t line = 1;
    std::uint64_t record_line = 1;
    bool midterm_read = false;
};

// Returns true exactly when the name of x comes strictly before the name of y
// in byte order (bytes as unsigned values; a proper prefix comes first).
bool compare(const Student_info& x, const Student_info& y);

// Reads one record (a name, the midterm and final grades, then the homework
// grades) from is into s and returns is. On success the stream is entirely
// clear, even at the end of the input; otherwise it is failed and s is no
// valid record. The end of the input and an unreadable grade fail alike.
// The form with at keeps it up to date with the lines read.
std::istream& read(std::istream& is, Student_info& s);
std::istream& read(std::istream& is, Student_info& s, Text_position& at);

// Replaces hw with the grades read from in up to the first text that is not a
// grade, then clears the stream's state, and returns in. On a failed stream it
// does nothing. The form with line adds to it the line ends read
// (a line feed, a carriage return, or the two together).
std::istream& read_hw(std::istream& in, std::vector<double>& hw);
std::istream& read_hw(std::istream& in, std::vector<double>& hw, std::uint64_t& line);

}  // namespace fails

#endif

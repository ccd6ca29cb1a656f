// SPDX-License-Identifier: MIT
#ifndef FAILS_STUDENT_INFO_H
#define FAILS_STUDENT_INFO_H

// The student record, how it is read from a text stream, and its order by name.

#include <iostream>
#include <string>
#include <vector>

namespace fails {

struct Student_info {
    std::string name;
    double midterm, final;
    std::vector<double> homework;
};

// Returns true exactly when the name of x comes strictly before the name of y
// in byte order (bytes as unsigned values; a proper prefix comes first).
bool compare(const Student_info& x, const Student_info& y);

// Reads one record (a name, the midterm and final grades, then the homework
// grades) from is into s and returns is. On success the stream is entirely
// clear, even at the end of the input; otherwise it is failed and s is no
// valid record. The end of the input and an unreadable grade fail alike.
std::istream& read(std::istream& is, Student_info& s);

// Replaces hw with the grades read from in up to the first text that is not a
// grade, then clears the stream's state, and returns in. On a failed stream it
// does nothing.
std::istream& read_hw(std::istream& in, std::vector<double>& hw);

}  // namespace fails

#endif

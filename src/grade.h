// SPDX-License-Identifier: MIT
#ifndef FAILS_GRADE_H
#define FAILS_GRADE_H

// The course's grading rule and the test for a failing student.

#include <cstdint>
#include <vector>

#include "Student_info.h"
#include "median.h"
#include "plain_record.h"

namespace fails {

// Returns 0.2 midterm + 0.4 final + 0.4 homework, each product and sum formed
// with a 64-bit significand and the result rounded once to a double: the
// same bits on every platform.
double grade(double midterm, double final, double homework);

// Returns the grade with the median of hw as the homework grade. Throws
// std::domain_error "student has done no homework" when hw is empty.
double grade(double midterm, double final, const std::vector<double>& hw);

// Returns the grade of the record s; throws as the list form does.
double grade(const Student_info& s);

// Returns true when the grade of s is below 60; throws as the list form does.
bool fgrade(const Student_info& s);

// Sets the floating-point environment that grades are formed in: rounding
// to nearest and, where long double is the x87 extended format, a 64-bit
// significand (a thread on Windows may start at 53 bits). Returns whether
// long double arithmetic then has the precision the grade needs; where it
// has not, grade gives other grades than on every other platform.
bool prepare_grading();

// Returns true when grade is below 60: the test fgrade makes of a grade.
bool failing(double grade);

// Returns whether the grade of r is below 60, storing it in g when it is:
// the grade of the record that r holds, the same bits as grade gives it.
bool failing_grade(const Plain_record& r, double& g);

// Returns S, 500 times the grade of r, a whole number, where S is at most
// 30,000; otherwise a number above 30,000. Below 30,000 the student fails
// and the grade's text is that of 2 S thousandths; at 30,000 the grade as
// formed decides (failing_grade); above it the student passes. The
// median's middle pair, where it is needed, is found by middle, which
// returns what middle_pair returns.
std::uint64_t scaled_grade(const Plain_record& r, Middle_pair_function middle = middle_pair);

// Returns fgrade(s), storing grade(s) in g when it is true. Throws as grade
// does.
bool failing_grade(const Student_info& s, double& g);

}  // namespace fails

#endif

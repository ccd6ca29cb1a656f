#ifndef GUARD_Student_info_h
#define GUARD_Student_info_h

// The student record, how it is read from a text stream, and its order by name.

#include <iostream>
#include <string>
#include <vector>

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

// Extracts one grade from is into x with exactly the effect of is >> x with
// GNU libstdc++ in the default "C" locale, on every platform: the same
// characters consumed, the same value stored (0 for text that is no number,
// as 1e or 2E+ after their letters are consumed; the largest double for too
// large a magnitude; 0 for 1e-400) and the same state set. Returns is. Unlike
// >>, it lets std::bad_alloc pass on to the caller instead of setting the
// error flag.
std::istream& read_grade(std::istream& is, double& x);

// Extracts one name, a run of non-whitespace bytes, from is into name with
// the effect of is >> name in the default "C" locale, and returns is. Unlike
// >>, it lets std::bad_alloc pass on to the caller.
std::istream& read_name(std::istream& is, std::string& name);

// Replaces hw with the grades read from in up to the first text that is not a
// grade, then clears the stream's state, and returns in. On a failed stream it
// does nothing.
std::istream& read_hw(std::istream& in, std::vector<double>& hw);

#endif

// SPDX-License-Identifier: MIT
// The student record: reading it from a stream, and its order by name.

#include "Student_info.h"

#include "scanner.h"

namespace fails {

bool compare(const Student_info& x, const Student_info& y)
{
    // The character traits of std::string compare bytes as unsigned char.
    return x.name < y.name;
}

std::istream& read(std::istream& is, Student_info& s, Text_position& at)
{
    if (read_record_in_place(is, s.name, s.midterm, s.final, s.homework, at.line, at.record_line))
        return is;
    read_name(is, s.name, at.line);
    // A name holds no line end, so the record begins on the line reached.
    at.record_line = at.line;
    at.midterm_read = !read_grade(is, s.midterm, at.line).fail();
    read_grade(is, s.final, at.line);
    read_hw(is, s.homework, at.line);
    return is;
}

std::istream& read(std::istream& is, Student_info& s)
{
    Text_position at;
    return read(is, s, at);
}

std::istream& read_hw(std::istream& in, std::vector<double>& hw, std::uint64_t& line)
{
    if (in) {
        hw.clear();
        double x;
        while (read_grade(in, x, line))
            hw.push_back(x);
        // The list has no terminator: the failure that ended it, and the end
        // of the input, belong to the next read.
        in.clear();
    }
    return in;
}

std::istream& read_hw(std::istream& in, std::vector<double>& hw)
{
    std::uint64_t line = 0;
    return read_hw(in, hw, line);
}

}  // namespace fails

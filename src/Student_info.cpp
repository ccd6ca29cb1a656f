// SPDX-License-Identifier: MIT
// The student record: reading it from a stream, and its order by name.

#include "Student_info.h"

#include <cstdint>

#include "reader.h"

namespace fails {

bool compare(const Student_info& x, const Student_info& y)
{
    // The character traits of std::string compare bytes as unsigned char.
    return x.name < y.name;
}

std::istream& read(std::istream& is, Student_info& s)
{
    Text_position at;
    Stop_evidence why;
    return read_record(is, Record_fields{s.name, s.midterm, s.final, s.homework}, at, why);
}

std::istream& read_hw(std::istream& in, std::vector<double>& hw)
{
    std::uint64_t line = 0;
    return read_homework(in, hw, line);
}

}  // namespace fails

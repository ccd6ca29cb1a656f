#include "Student_info.h"

bool compare(const Student_info& x, const Student_info& y)
{
    // The character traits of std::string compare bytes as unsigned char.
    return x.name < y.name;
}

std::istream& read(std::istream& is, Student_info& s)
{
    is >> s.name >> s.midterm >> s.final;
    read_hw(is, s.homework);
    return is;
}

std::istream& read_hw(std::istream& in, std::vector<double>& hw)
{
    if (in) {
        hw.clear();
        double x;
        while (in >> x)
            hw.push_back(x);
        // The list has no terminator: the failure that ended it, and the end
        // of the input, belong to the next read.
        in.clear();
    }
    return in;
}

#include "grade.h"

#include <cfloat>
#include <stdexcept>

#include "median.h"

static_assert(LDBL_MANT_DIG == 64,
              "grading needs the 64-bit significand of the x87 extended "
              "format, and long double has another on this platform");

double grade(double midterm, double final, double homework)
{
    // The weights are the doubles nearest 0.2 and 0.4, widened exactly: the
    // grade a student gets does not depend on the precision of a literal.
    const long double w_midterm = 0.2;
    const long double w_final = 0.4;
    const long double w_homework = 0.4;
    return static_cast<double>(w_midterm * midterm + w_final * final +
                               w_homework * homework);
}

double grade(double midterm, double final, const std::vector<double>& hw)
{
    if (hw.empty())
        throw std::domain_error("student has done no homework");
    return grade(midterm, final, median(hw));
}

double grade(const Student_info& s)
{
    return grade(s.midterm, s.final, s.homework);
}

bool fgrade(const Student_info& s)
{
    return grade(s) < 60;
}

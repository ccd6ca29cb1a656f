// SPDX-License-Identifier: MIT
// The median of a list of grades.

#include "median.h"

#include <algorithm>
#include <cfloat>
#include <stdexcept>

// The mean of the two middle grades must be an IEEE double sum: evaluated
// wider (as x87 does), 1e308 + 1e308 would not overflow, and other sums
// would be rounded twice.
#if FLT_EVAL_METHOD != 0
#error "double arithmetic must be evaluated as double: on 32-bit x86 build with -msse2 -mfpmath=sse"
#endif

double median(std::vector<double> vec)
{
    const vec_sz size = vec.size();
    if (size == 0)
        throw std::domain_error("median of an empty vector");

    std::sort(vec.begin(), vec.end());

    const vec_sz mid = size / 2;
    return size % 2 == 0 ? (vec[mid] + vec[mid - 1]) / 2 : vec[mid];
}

namespace {

// Lists of up to this many grades are sorted on the stack.
const vec_sz stack_size = 16;

}  // namespace

double median_of(const std::vector<double>& vec)
{
    // Most lists are a handful of grades: copying one to the heap and
    // sorting it with the general algorithm costs more than the rest of
    // grading. Here each grade is inserted into a sorted copy on the stack,
    // every slot taking max(s[j-1], min(s[j], x)) with no branch on the
    // data. The order that leaves among a 0 and a -0 may differ from
    // std::sort's, and only a median of zero can show it: that is worked
    // out again the exact way.
    const vec_sz size = vec.size();
    if (size == 0 || size > stack_size)
        return median(vec);
    double s[stack_size];
    for (vec_sz i = 0; i < size; ++i) {
        const double x = vec[i];
        // Going down, above is what s[j] held before this insertion (past
        // the end, nothing: min(above, x) is x). Plain values, not
        // std::min's references, compile to the processor's own minimum and
        // maximum; reading each slot once, as a whole double, lets the
        // store of the insertion before pass straight to it.
        double above = x;
        for (vec_sz j = i; j > 0; --j) {
            const double below = s[j - 1];
            const double low = x < above ? x : above;
            s[j] = below < low ? low : below;
            above = below;
        }
        s[0] = x < above ? x : above;
    }
    const vec_sz mid = size / 2;
    const double m = size % 2 == 0 ? (s[mid] + s[mid - 1]) / 2 : s[mid];
    return m == 0 ? median(vec) : m;
}

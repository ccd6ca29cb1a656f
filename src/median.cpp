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

#include "median.h"

#include <algorithm>
#include <stdexcept>

double median(std::vector<double> vec)
{
    const vec_sz size = vec.size();
    if (size == 0)
        throw std::domain_error("median of an empty vector");

    std::sort(vec.begin(), vec.end());

    const vec_sz mid = size / 2;
    return size % 2 == 0 ? (vec[mid] + vec[mid - 1]) / 2 : vec[mid];
}

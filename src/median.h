// SPDX-License-Identifier: MIT
#ifndef FAILS_MEDIAN_H
#define FAILS_MEDIAN_H

// The median of a list of doubles, and the size type it counts in.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fails {

typedef std::vector<double>::size_type vec_sz;

// Returns the median of vec: its middle value for an odd count, the mean of
// its two middle values for an even count, with vec in ascending order and
// -0 before 0. Throws std::domain_error
// "median of an empty vector" when vec is empty.
double median(std::vector<double> vec);

// Returns median(vec), the same bits, and leaves vec as it was. Throws as
// median does.
double median_of(const std::vector<double>& vec);

// Returns the two middle values of the n values at v (1 or more), in
// ascending order: the same value twice for an odd n.
std::pair<std::uint32_t, std::uint32_t> middle_pair(const std::uint32_t* v, std::size_t n);

// A function that returns middle_pair(v, n), as middle_pair itself does.
using Middle_pair_function = std::pair<std::uint32_t, std::uint32_t> (*)(const std::uint32_t* v,
                                                                         std::size_t n);

}  // namespace fails

#endif

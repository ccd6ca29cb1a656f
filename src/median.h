#ifndef GUARD_median_h
#define GUARD_median_h

#include <vector>

typedef std::vector<double>::size_type vec_sz;

// Returns the median of vec: its middle value for an odd count, the mean of
// its two middle values for an even count. Throws std::domain_error
// "median of an empty vector" when vec is empty.
double median(std::vector<double> vec);

#endif

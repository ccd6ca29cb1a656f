// SPDX-License-Identifier: MIT
#ifndef FAILS_EXTENDED_H
#define FAILS_EXTENDED_H

// The x87 extended format, a 64-bit significand, done in integer arithmetic:
// the grade is formed in it on platforms whose long double is another.

#include <cstdint>

namespace fails {

// A value of the extended format. A finite value is
// significand * 2^exponent, with the top bit of significand set.
struct Extended {
    enum class Kind { zero, finite_number, infinity, not_a_number };
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// Returns x * y rounded to nearest, ties to even, at a 64-bit significand,
// with the signs, zeros, infinities and NaN of IEEE multiplication. Products
// of doubles never leave the exponent range of the extended format.
Extended multiply(double x, double y);

// Returns a + b rounded to nearest, ties to even, at a 64-bit significand. An
// exact zero sum is +0 unless both are -0; inf + -inf is NaN.
Extended add(const Extended& a, const Extended& b);

// Returns a rounded to the nearest double, ties to even: subnormal where it
// is that small, infinite where it is too large, and NaN (of no particular
// sign or payload) for NaN.
double to_double(const Extended& a);

}  // namespace fails

#endif

// SPDX-License-Identifier: MIT
// The extended format in portable integer arithmetic: 64-bit words only, so
// that 32-bit targets compute exactly what 64-bit ones do.

#include "extended.h"

#include <cstring>
#include <limits>

namespace fails {

namespace {

using Kind = Extended::Kind;

const std::uint64_t top_bit = std::uint64_t{1} << 63;
const std::uint64_t fraction_bits = (std::uint64_t{1} << 52) - 1;  // of a double

// An unsigned 128-bit number, hi * 2^64 + lo.
struct U128 {
    std::uint64_t hi, lo;
};

// The number of zero bits above the highest set bit of v, v not zero.
int leading_zeros(std::uint64_t v)
{
    int n = 0;
    for (int step = 32; step > 0; step /= 2) {
        if ((v >> (64 - step)) == 0) {
            v <<= step;
            n += step;
        }
    }
    return n;
}

int leading_zeros(const U128& v)
{
    return v.hi != 0 ? leading_zeros(v.hi) : 64 + leading_zeros(v.lo);
}

U128 shifted_left(const U128& v, int shift)
{
    if (shift == 0)
        return v;
    if (shift >= 64)
        return U128{v.lo << (shift - 64), 0};
    return U128{v.hi << shift | v.lo >> (64 - shift), v.lo << shift};
}

// v / 2^shift, shift >= 1, with the lowest bit set if any set bit fell off:
// enough for the one rounding of a sum to be the rounding of the exact sum.
U128 shifted_right_sticky(const U128& v, int shift)
{
    if (shift >= 128)
        return U128{0, (v.hi | v.lo) != 0 ? 1U : 0U};
    U128 r;
    bool lost;
    if (shift >= 64) {
        lost = v.lo != 0 || (shift > 64 && (v.hi << (128 - shift)) != 0);
        r = U128{0, v.hi >> (shift - 64)};
    } else {
        lost = (v.lo << (64 - shift)) != 0;
        r = U128{v.hi >> shift, v.lo >> shift | v.hi << (64 - shift)};
    }
    r.lo |= lost ? 1U : 0U;
    return r;
}

U128 sum(const U128& a, const U128& b)
{
    const std::uint64_t lo = a.lo + b.lo;
    return U128{a.hi + b.hi + (lo < a.lo ? 1U : 0U), lo};
}

// a - b for a >= b.
U128 difference(const U128& a, const U128& b)
{
    return U128{a.hi - b.hi - (a.lo < b.lo ? 1U : 0U), a.lo - b.lo};
}

// The full product of two 64-bit numbers, from four of 32 by 32 bits.
U128 product(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t low32 = 0xFFFFFFFFU;
    const std::uint64_t a0 = a & low32, a1 = a >> 32, b0 = b & low32, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & low32) + (p10 & low32);
    return U128{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & low32)};
}

Extended special(Kind kind, bool negative)
{
    return Extended{kind, negative, 0, 0};
}

// Returns v * 2^exponent, v not zero, rounded to a 64-bit significand.
Extended rounded(bool negative, int exponent, const U128& v)
{
    const int shift = leading_zeros(v);
    const U128 normal = shifted_left(v, shift);
    std::uint64_t hi = normal.hi;
    const std::uint64_t lo = normal.lo;
    exponent += 64 - shift;
    if (lo > top_bit || (lo == top_bit && (hi & 1) != 0)) {
        if (++hi == 0) {
            hi = top_bit;
            ++exponent;
        }
    }
    return Extended{Kind::finite_number, negative, exponent, hi};
}

// Returns v / 2^shift rounded to nearest, ties to even, for shift >= 1.
std::uint64_t round_right(std::uint64_t v, int shift)
{
    if (shift > 64)
        return 0;
    if (shift == 64)
        return v > top_bit ? 1 : 0;
    const std::uint64_t q = v >> shift;
    const std::uint64_t r = v & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return q + ((r > half || (r == half && (q & 1) != 0)) ? 1 : 0);
}

// Returns x in the extended format, which holds every double exactly.
Extended widened(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & fraction_bits;
    if (biased == 0x7FF)
        return special(fraction != 0 ? Kind::not_a_number : Kind::infinity, negative);
    if (biased == 0 && fraction == 0)
        return special(Kind::zero, negative);
    // A subnormal double has no implicit leading bit and the least exponent.
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = leading_zeros(m);
    return Extended{
        Kind::finite_number, negative, (biased == 0 ? -1074 : biased - 1075) - shift, m << shift};
}

bool smaller_magnitude(const Extended& a, const Extended& b)
{
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
}

}  // namespace

Extended multiply(double x, double y)
{
    const Extended a = widened(x);
    const Extended b = widened(y);
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::not_a_number || b.kind == Kind::not_a_number)
        return special(Kind::not_a_number, false);
    if (a.kind == Kind::infinity || b.kind == Kind::infinity)
        return a.kind == Kind::zero || b.kind == Kind::zero ? special(Kind::not_a_number, false)
                                                            : special(Kind::infinity, negative);
    if (a.kind == Kind::zero || b.kind == Kind::zero)
        return special(Kind::zero, negative);
    return rounded(negative, a.exponent + b.exponent, product(a.significand, b.significand));
}

Extended add(const Extended& a, const Extended& b)
{
    if (a.kind == Kind::not_a_number || b.kind == Kind::not_a_number)
        return special(Kind::not_a_number, false);
    if (a.kind == Kind::infinity || b.kind == Kind::infinity) {
        if (a.kind == Kind::infinity && b.kind == Kind::infinity && a.negative != b.negative)
            return special(Kind::not_a_number, false);
        return a.kind == Kind::infinity ? a : b;
    }
    if (a.kind == Kind::zero && b.kind == Kind::zero)
        return special(Kind::zero, a.negative && b.negative);
    if (a.kind == Kind::zero)
        return b;
    if (b.kind == Kind::zero)
        return a;

    const Extended& big = smaller_magnitude(a, b) ? b : a;
    const Extended& small = &big == &a ? b : a;
    // 62 bits below each significand: the smaller one, shifted into line,
    // keeps a sticky bit for whatever falls off the end.
    const U128 x = shifted_left(U128{0, big.significand}, 62);
    U128 y = shifted_left(U128{0, small.significand}, 62);
    const int d = big.exponent - small.exponent;
    if (d > 0)
        y = shifted_right_sticky(y, d);
    const U128 total = big.negative == small.negative ? sum(x, y) : difference(x, y);
    if (total.hi == 0 && total.lo == 0)
        return special(Kind::zero, false);
    return rounded(big.negative, big.exponent - 62, total);
}

double to_double(const Extended& a)
{
    switch (a.kind) {
    case Kind::not_a_number:
        return std::numeric_limits<double>::quiet_NaN();
    case Kind::infinity:
        return a.negative ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
    case Kind::zero:
        return a.negative ? -0.0 : 0.0;
    case Kind::finite_number:
        break;
    }

    const std::uint64_t sign = a.negative ? top_bit : 0;
    int leading = a.exponent + 63;  // the power of two of the top bit
    std::uint64_t bits;
    if (leading >= -1022) {
        std::uint64_t q = round_right(a.significand, 11);
        if (q == std::uint64_t{1} << 53) {
            q >>= 1;
            ++leading;
        }
        if (leading > 1023)
            return a.negative ? -std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::infinity();
        bits = static_cast<std::uint64_t>(leading + 1023) << 52 | (q & fraction_bits);
    } else {
        // Subnormal: counted in units of 2^-1074. A carry into bit 52 gives
        // the smallest normal double, whose bits are the same number.
        bits = round_right(a.significand, -1074 - a.exponent);
    }
    bits |= sign;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace fails

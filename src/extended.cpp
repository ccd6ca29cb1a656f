#include "extended.h"

#include <cstring>
#include <limits>

namespace {

__extension__ typedef unsigned __int128 u128;

const std::uint64_t top_bit = std::uint64_t{1} << 63;
const std::uint64_t fraction_bits = (std::uint64_t{1} << 52) - 1;  // of a double

int leading_zeros(u128 v)
{
    const std::uint64_t hi = static_cast<std::uint64_t>(v >> 64);
    return hi != 0 ? __builtin_clzll(hi) : 64 + __builtin_clzll(static_cast<std::uint64_t>(v));
}

Extended special(Extended::Kind kind, bool negative)
{
    return Extended{kind, negative, 0, 0};
}

// Returns v * 2^exponent, v not zero, rounded to a 64-bit significand.
Extended rounded(bool negative, int exponent, u128 v)
{
    const int shift = leading_zeros(v);
    v <<= shift;
    std::uint64_t hi = static_cast<std::uint64_t>(v >> 64);
    const std::uint64_t lo = static_cast<std::uint64_t>(v);
    exponent += 64 - shift;
    if (lo > top_bit || (lo == top_bit && (hi & 1) != 0)) {
        if (++hi == 0) {
            hi = top_bit;
            ++exponent;
        }
    }
    return Extended{Extended::finite, negative, exponent, hi};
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
        return special(fraction != 0 ? Extended::nan : Extended::infinite, negative);
    if (biased == 0 && fraction == 0)
        return special(Extended::zero, negative);
    // A subnormal double has no implicit leading bit and the least exponent.
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = __builtin_clzll(m);
    return Extended{
        Extended::finite, negative, (biased == 0 ? -1074 : biased - 1075) - shift, m << shift};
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
    if (a.kind == Extended::nan || b.kind == Extended::nan)
        return special(Extended::nan, false);
    if (a.kind == Extended::infinite || b.kind == Extended::infinite)
        return a.kind == Extended::zero || b.kind == Extended::zero
                   ? special(Extended::nan, false)
                   : special(Extended::infinite, negative);
    if (a.kind == Extended::zero || b.kind == Extended::zero)
        return special(Extended::zero, negative);
    return rounded(
        negative, a.exponent + b.exponent, static_cast<u128>(a.significand) * b.significand);
}

Extended add(const Extended& a, const Extended& b)
{
    if (a.kind == Extended::nan || b.kind == Extended::nan)
        return special(Extended::nan, false);
    if (a.kind == Extended::infinite || b.kind == Extended::infinite) {
        if (a.kind == Extended::infinite && b.kind == Extended::infinite &&
            a.negative != b.negative)
            return special(Extended::nan, false);
        return a.kind == Extended::infinite ? a : b;
    }
    if (a.kind == Extended::zero && b.kind == Extended::zero)
        return special(Extended::zero, a.negative && b.negative);
    if (a.kind == Extended::zero)
        return b;
    if (b.kind == Extended::zero)
        return a;

    const Extended& big = smaller_magnitude(a, b) ? b : a;
    const Extended& small = &big == &a ? b : a;
    // 62 bits below each significand: the smaller one, shifted into line,
    // keeps a sticky bit for whatever falls off the end, so that the one
    // rounding of the sum is the rounding of the exact sum.
    const u128 x = static_cast<u128>(big.significand) << 62;
    u128 y = static_cast<u128>(small.significand) << 62;
    const int d = big.exponent - small.exponent;
    if (d >= 128) {
        y = 1;
    } else if (d > 0) {
        const bool lost = (y & ((static_cast<u128>(1) << d) - 1)) != 0;
        y = (y >> d) | (lost ? 1 : 0);
    }
    const u128 sum = big.negative == small.negative ? x + y : x - y;
    if (sum == 0)
        return special(Extended::zero, false);
    return rounded(big.negative, big.exponent - 62, sum);
}

double to_double(const Extended& a)
{
    switch (a.kind) {
    case Extended::nan:
        return std::numeric_limits<double>::quiet_NaN();
    case Extended::infinite:
        return a.negative ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
    case Extended::zero:
        return a.negative ? -0.0 : 0.0;
    case Extended::finite:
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

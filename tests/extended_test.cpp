// SPDX-License-Identifier: MIT
// Tests of the extended format in integer arithmetic, against exact arithmetic.

#include "extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support.h"

namespace fails {

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double max = std::numeric_limits<double>::max();
const double min_normal = std::numeric_limits<double>::min();
const double min_subnormal = std::numeric_limits<double>::denorm_min();
const std::uint64_t top_bit = std::uint64_t{1} << 63;

double soft_grade(double m, double f, double h)
{
    return to_double(add(add(multiply(0.2, m), multiply(0.4, f)), multiply(0.4, h)));
}

std::uint64_t bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Equal bits, or both NaN: the sign and payload of NaN are not promised.
bool same(double x, double y)
{
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    return bits(x) == bits(y);
}

struct SoftCase {
    double midterm, final, homework;
    double grade;
};

class SoftGradeTest : public testing::TestWithParam<SoftCase> {};

TEST_P(SoftGradeTest, RoundsAsTheExtendedFormat)
{
    const SoftCase& c = GetParam();
    const double g = soft_grade(c.midterm, c.final, c.homework);
    EXPECT_TRUE(same(g, c.grade)) << g << " for " << c.midterm << ' ' << c.final << ' '
                                  << c.homework;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SoftGradeTest,
    testing::Values(SoftCase{81, 81, 28.5, 60},  // 59.99999999999999 in plain doubles
                    SoftCase{50, 60, 55, 56}, SoftCase{90, 40, 65, 60}, SoftCase{100, 90, 0, 56},
                    SoftCase{100, 100, 40, 76}, SoftCase{0, 0, 0, 0},
                    SoftCase{-0.0, -0.0, -0.0, -0.0}, SoftCase{-0.0, 0, -0.0, 0},
                    SoftCase{5, -5, 2.5, 0}, SoftCase{0, 0, inf, inf}, SoftCase{0, 0, -inf, -inf},
                    SoftCase{max, max, max, inf}, SoftCase{-max, -max, -max, -inf},
                    SoftCase{max, 0, 0, 0.2 * max}, SoftCase{0, 0, min_subnormal, 0},
                    SoftCase{0, 0, 2 * min_subnormal, min_subnormal},
                    SoftCase{0, 0, 3 * min_subnormal, min_subnormal},
                    SoftCase{0, 0, 4 * min_subnormal, 2 * min_subnormal},
                    SoftCase{0, 0, -4 * min_subnormal, -2 * min_subnormal},
                    SoftCase{0, 0, 5 * min_subnormal, 2 * min_subnormal},
                    SoftCase{min_normal, min_normal, min_normal, min_normal}));

TEST(AddTest, BitsBeyondTheGuardBitsBreakATie)
{
    // 77158673929 * 119537721 = 2^63 + 1: the product is 2^-64 + 2^-127, a
    // hair more than half the last place of 1, so 1 plus it rounds up.
    const Extended hair = multiply(77158673929.0, std::ldexp(119537721.0, -127));
    const Extended up = add(multiply(1, 1), hair);
    EXPECT_EQ(up.exponent, -63);
    EXPECT_EQ(up.significand, (std::uint64_t{1} << 63) + 1);
    const Extended down = add(multiply(-1, 1), hair);
    EXPECT_EQ(down.exponent, -64);
    EXPECT_EQ(down.significand, ~std::uint64_t{0});  // 1 - 2^-64
}

TEST(ToDoubleTest, HalfTheSmallestSubnormalTiesToZero)
{
    EXPECT_TRUE(same(to_double(multiply(std::ldexp(1, -538), std::ldexp(1, -537))), 0.0));
    EXPECT_TRUE(same(to_double(multiply(-std::ldexp(1, -538), std::ldexp(1, -537))), -0.0));
    EXPECT_EQ(to_double(multiply(std::ldexp(1 + DBL_EPSILON, -538), std::ldexp(1, -537))),
              min_subnormal);
    EXPECT_EQ(to_double(multiply(std::ldexp(3, -538), std::ldexp(1, -537))), 2 * min_subnormal);
}

TEST(SoftGradeTest, NotANumberStaysSo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(soft_grade(nan, 1, 1)));
    EXPECT_TRUE(std::isnan(soft_grade(1, 1, nan)));
    EXPECT_TRUE(std::isnan(to_double(add(multiply(1, inf), multiply(1, -inf)))));
    EXPECT_TRUE(std::isnan(to_double(multiply(0, inf))));
}

// An exact reference that depends on nothing of the machine: a value is
// magnitude * 2^-offset, the magnitude a fixed-width integer wide enough for
// any product of two doubles and any sum of two such products.
const int offset = 2300;
const int limbs = 140;  // 4480 bits: 2^-2300 up to past 2^2049

struct Exact {
    bool negative;
    std::array<std::uint32_t, limbs> m;  // least significant limb first
};

bool bit(const Exact& v, int i)
{
    return i >= 0 && ((v.m[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1) != 0;
}

// The position of the highest set bit, or -1 for zero.
int top(const Exact& v)
{
    for (int limb = limbs - 1; limb >= 0; --limb)
        for (int i = 31; v.m[static_cast<std::size_t>(limb)] != 0 && i >= 0; --i)
            if (bit(v, 32 * limb + i))
                return 32 * limb + i;
    return -1;
}

// v * 2^shift, shift >= 0, limb by limb.
Exact shifted_left(const Exact& v, int shift)
{
    Exact r{v.negative, {}};
    const int limb_shift = shift / 32, bit_shift = shift % 32;
    for (int i = limbs - 1; i >= limb_shift; --i) {
        const std::uint64_t pair =
            std::uint64_t{v.m[static_cast<std::size_t>(i - limb_shift)]} << 32 |
            (i - limb_shift > 0 ? v.m[static_cast<std::size_t>(i - limb_shift - 1)] : 0U);
        r.m[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(pair >> (32 - bit_shift));
    }
    return r;
}

// Whether any bit below position n is set.
bool any_below(const Exact& v, int n)
{
    for (int limb = 0; 32 * (limb + 1) <= n; ++limb)
        if (v.m[static_cast<std::size_t>(limb)] != 0)
            return true;
    for (int i = n - n % 32; i < n; ++i)
        if (bit(v, i))
            return true;
    return false;
}

int compare_magnitudes(const Exact& a, const Exact& b)
{
    for (std::size_t i = limbs; i-- > 0;)
        if (a.m[i] != b.m[i])
            return a.m[i] < b.m[i] ? -1 : 1;
    return 0;
}

// a's magnitude plus or minus b's, the larger first where they differ.
Exact combined(const Exact& a, const Exact& b, bool subtract)
{
    Exact r{a.negative, {}};
    std::uint64_t carry = subtract ? 1 : 0;  // subtraction adds the complement
    for (std::size_t i = 0; i < limbs; ++i) {
        const std::uint64_t t = std::uint64_t{a.m[i]} + (subtract ? ~b.m[i] : b.m[i]) + carry;
        r.m[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    return r;
}

Exact exact_product(double x, double y)
{
    // The mantissas' product by long multiplication, then the scale.
    int ex = 0, ey = 0;
    const auto mx = static_cast<std::uint64_t>(std::ldexp(std::frexp(std::fabs(x), &ex), 53));
    const auto my = static_cast<std::uint64_t>(std::ldexp(std::frexp(std::fabs(y), &ey), 53));
    const std::uint64_t a[] = {mx & 0xFFFFFFFFU, mx >> 32}, b[] = {my & 0xFFFFFFFFU, my >> 32};
    Exact v{std::signbit(x) != std::signbit(y), {}};
    std::uint64_t column[4] = {};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const std::uint64_t p = a[i] * b[j];
            column[i + j] += p & 0xFFFFFFFFU;
            column[i + j + 1] += p >> 32;
        }
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        carry += column[k];
        v.m[k] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    return x == 0 || y == 0 ? v : shifted_left(v, ex + ey - 106 + offset);
}

// v rounded to nearest, ties to even, at `digits` significant bits and no bit
// below 2^least.
Exact rounded(const Exact& v, int digits, int least)
{
    const int lsb = std::max(top(v) - digits + 1, least + offset);
    if (lsb <= 0)
        return v;
    const bool up = bit(v, lsb - 1) && (any_below(v, lsb - 1) || bit(v, lsb));
    Exact r = v;  // less the bits below lsb
    for (int limb = 0; 32 * limb < lsb; ++limb) {
        const int below = std::min(lsb - 32 * limb, 32);
        r.m[static_cast<std::size_t>(limb)] &=
            below == 32 ? 0U : ~((std::uint32_t{1} << below) - 1);
    }
    if (up) {
        Exact unit{false, {}};
        unit.m[static_cast<std::size_t>(lsb / 32)] = std::uint32_t{1} << (lsb % 32);
        r = combined(r, unit, false);
    }
    return r;
}

// What the extended format promises: the exact result, rounded once.
const int no_least = -offset;  // products of doubles never reach so low

Exact reference_product(double x, double y)
{
    return rounded(exact_product(x, y), 64, no_least);
}

Exact reference_sum(const Exact& a, const Exact& b)
{
    if (a.negative == b.negative)
        return rounded(combined(a, b, false), 64, no_least);
    const int c = compare_magnitudes(a, b);
    if (c == 0)
        return Exact{a.negative && b.negative, {}};
    return rounded(c > 0 ? combined(a, b, true) : combined(b, a, true), 64, no_least);
}

double reference_double(const Exact& v)
{
    const Exact r = rounded(v, 53, -1074);
    const int t = top(r);
    if (t < 0)
        return v.negative ? -0.0 : 0.0;
    if (t - offset >= 1024)
        return v.negative ? -inf : inf;
    // At most 53 significant bits from 2^-1074 up: ldexp is exact on them.
    const int lsb = std::max(t - 52, 0);
    std::uint64_t mantissa = 0;
    for (int i = t; i >= lsb; --i)
        mantissa = mantissa << 1 | (bit(r, i) ? 1U : 0U);
    const double d = std::ldexp(static_cast<double>(mantissa), lsb - offset);
    return v.negative ? -d : d;
}

// The exact value of a finite extended one.
Exact exact(const Extended& e)
{
    Exact w{e.negative, {}};
    w.m[0] = static_cast<std::uint32_t>(e.significand);
    w.m[1] = static_cast<std::uint32_t>(e.significand >> 32);
    return e.kind == Extended::Kind::zero ? w : shifted_left(w, e.exponent + offset);
}

bool same_value(const Extended& e, const Exact& v)
{
    if (e.kind == Extended::Kind::zero)
        return top(v) < 0 && e.negative == v.negative;
    return e.kind == Extended::Kind::finite_number && e.negative == v.negative &&
           compare_magnitudes(exact(e), v) == 0;
}

TEST(ReferenceTest, RoundsTheKnownCases)
{
    // The reference itself, on sums whose rounding is known by hand.
    EXPECT_EQ(reference_double(
                  reference_sum(reference_product(1, 1), reference_product(std::ldexp(1, -53), 1))),
              1.0);  // a tie at 53 bits, to even
    EXPECT_EQ(reference_double(reference_product(std::ldexp(1, -538), std::ldexp(3, -537))),
              2 * min_subnormal);
    EXPECT_EQ(reference_double(reference_product(max, 2)), inf);
    EXPECT_EQ(reference_double(reference_sum(
                  reference_product(81, 0.2),
                  reference_sum(reference_product(81, 0.4), reference_product(28.5, 0.4)))),
              60.0);
}

// One case: the sum of two products, a * b + c * d.
struct Sum {
    double a, b, c, d;
};

double from_bits(std::uint64_t b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Any finite double, by its bit pattern.
double any_double(std::mt19937_64& rng)
{
    for (;;) {
        const double d = from_bits(rng());
        if (std::isfinite(d))
            return d;
    }
}

// A double with a random 53-bit significand and the given power of two.
double scaled(std::mt19937_64& rng, int power)
{
    return std::ldexp(static_cast<double>((rng() >> 11) | std::uint64_t{1} << 52), power - 52);
}

double signed_randomly(std::mt19937_64& rng, double x)
{
    return rng() % 2 == 0 ? x : -x;
}

// The classes where rounding is hard, each drawn at random.
Sum random_bits(std::mt19937_64& rng)
{
    return Sum{any_double(rng), any_double(rng), any_double(rng), any_double(rng)};
}

Sum near_total_cancellation(std::mt19937_64& rng)
{
    const double a = scaled(rng, static_cast<int>(rng() % 400) - 200);
    const double b = scaled(rng, static_cast<int>(rng() % 400) - 200);
    const int k = static_cast<int>(rng() % 60) - 30;
    return Sum{a, b, -std::ldexp(a, k), nudged(std::ldexp(b, -k), static_cast<int>(rng() % 7) - 3)};
}

Sum carry_out_of_the_significand(std::mt19937_64& rng)
{
    // Just below a power of two, plus about what it lacks: the sum rounded
    // at 64 bits carries out of the significand about half the time. Either
    // a product of 2k bits, (2^k - 1)(2^k + 1) = 2^2k - 1, or a double, 53.
    const int power = static_cast<int>(rng() % 1000) - 500;
    const auto r = static_cast<double>(rng() % 8192);
    switch (rng() % 3) {
    case 0: {
        const int k = 26 + static_cast<int>(rng() % 6);
        const double n = std::ldexp(1, k);
        return Sum{std::ldexp(n - 1, power),
                   n + 1,
                   std::ldexp(std::ldexp(1, 24) - r, power - 24) * (1 - std::ldexp(1, 2 * k - 64)),
                   1};
    }
    case 1: {
        const auto j = static_cast<double>(1 + rng() % 4);
        return Sum{std::ldexp(1 - std::ldexp(j, -53), power),
                   1,
                   std::ldexp(j * std::ldexp(1, 24) - r, power - 53 - 24),
                   1};
    }
    default:  // the sum stays below at 64 bits and carries at 53
        return Sum{std::ldexp(1 - std::ldexp(1, -53), power),
                   1,
                   scaled(rng, power - 66 + static_cast<int>(rng() % 4)),
                   1};
    }
}

Sum ties(std::mt19937_64& rng)
{
    // Half a last place at 64 bits (2^-64 of the leading power) or at 53
    // bits (2^-53), exactly or off by the least amount that shows.
    const int power = static_cast<int>(rng() % 1600) - 800;
    const double a = scaled(rng, power);
    const int half = rng() % 2 == 0 ? 64 : 53;
    const double t = std::ldexp(static_cast<double>(1 + 2 * (rng() % 2)), power - half);
    return Sum{a, 1, signed_randomly(rng, nudged(t, static_cast<int>(rng() % 3) - 1)), 1};
}

Sum subnormal_results(std::mt19937_64& rng)
{
    const int power = -1022 - static_cast<int>(rng() % 60) + 5;
    const int split = -static_cast<int>(rng() % 400);
    return Sum{scaled(rng, split),
               signed_randomly(rng, scaled(rng, power - split)),
               scaled(rng, split + 1),
               signed_randomly(rng, scaled(rng, power - split - 1))};
}

Sum overflow(std::mt19937_64& rng)
{
    const int split = 1 + static_cast<int>(rng() % 600);
    const int power = 1023 - static_cast<int>(rng() % 3);
    return Sum{scaled(rng, split),
               scaled(rng, power - split),
               scaled(rng, split),
               signed_randomly(rng, scaled(rng, power - split - static_cast<int>(rng() % 2)))};
}

struct SumClass {
    const char* name;
    Sum (*draw)(std::mt19937_64&);
};

class ExactReferenceTest : public testing::TestWithParam<SumClass> {};

TEST_P(ExactReferenceTest, EveryStepRoundsAsTheExactResultRoundedOnce)
{
    std::mt19937_64 rng(2026);
    for (int i = 0; i < 50000; ++i) {
        const Sum s = GetParam().draw(rng);
        const Extended p = multiply(s.a, s.b), q = multiply(s.c, s.d);
        const Exact rp = reference_product(s.a, s.b), rq = reference_product(s.c, s.d);
        ASSERT_TRUE(same_value(p, rp)) << s.a << " * " << s.b;
        ASSERT_TRUE(same_value(q, rq)) << s.c << " * " << s.d;
        const Extended total = add(p, q);
        const Exact reference = reference_sum(rp, rq);
        ASSERT_TRUE(same_value(total, reference))
            << std::hexfloat << s.a << " * " << s.b << " + " << s.c << " * " << s.d;
        ASSERT_TRUE(same(to_double(total), reference_double(reference)))
            << std::hexfloat << s.a << " * " << s.b << " + " << s.c << " * " << s.d;
    }
}

INSTANTIATE_TEST_SUITE_P(
    HardClasses, ExactReferenceTest,
    testing::Values(SumClass{"RandomBits", random_bits},
                    SumClass{"NearTotalCancellation", near_total_cancellation},
                    SumClass{"CarryOutOfTheSignificand", carry_out_of_the_significand},
                    SumClass{"Ties", ties}, SumClass{"SubnormalResults", subnormal_results},
                    SumClass{"Overflow", overflow}),
    [](const testing::TestParamInfo<SumClass>& c) { return std::string(c.param.name); });

// Sums of any two extended values, as the second sum of a grade adds one
// of 64 significant bits: any bits, 0 to 130 places apart, any signs; and a
// power of two less a hair more than half the last place below it, where
// only the bits shifted out of line decide the rounding.
TEST(AddTest, AgreesWithTheReferenceOnAnyOperands)
{
    std::mt19937_64 rng(64);
    for (int i = 0; i < 100000; ++i) {
        const int e = static_cast<int>(rng() % 2000) - 1000;
        const bool hair = i % 2 == 0;
        const Extended a{
            Extended::Kind::finite_number, rng() % 2 == 0, e, hair ? top_bit : rng() | top_bit};
        const Extended b{
            Extended::Kind::finite_number,
            hair ? !a.negative : rng() % 2 == 0,
            e - (hair ? 65 + static_cast<int>(rng() % 2) : static_cast<int>(rng() % 131)),
            hair ? top_bit + 1 + rng() % 7 : rng() | top_bit};
        ASSERT_TRUE(same_value(add(a, b), reference_sum(exact(a), exact(b))))
            << a.negative << ' ' << a.exponent << ' ' << a.significand << " + " << b.negative << ' '
            << b.exponent << ' ' << b.significand;
    }
}

TEST(SoftGradeTest, AgreesWithTheReferenceOnGradesThatCancel)
{
    // 0.2 m + 0.4 f + 0.4 h with h near -(m / 2 + f): all but a few bits cancel.
    std::mt19937_64 rng(60);
    for (int i = 0; i < 50000; ++i) {
        const double m = static_cast<double>(rng() % 1000000000000);
        const double f = static_cast<double>(rng() % 1000000000000);
        const double h = nudged(-(m / 2 + f), static_cast<int>(rng() % 9) - 4);
        const Exact r =
            reference_sum(reference_sum(reference_product(0.2, m), reference_product(0.4, f)),
                          reference_product(0.4, h));
        ASSERT_TRUE(same(soft_grade(m, f, h), reference_double(r)))
            << std::setprecision(17) << m << ' ' << f << ' ' << h;
    }
}

#if LDBL_MANT_DIG == 64

// Grades as they come (0 to 100 in hundredths), any bit pattern, and values
// at the ends of the range: tiny, subnormal, huge.
double random_argument(std::mt19937_64& rng)
{
    const std::uint64_t r = rng();
    switch (r % 4) {
    case 0:
        return static_cast<double>(rng() % 10001) / 100;
    case 1: {
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 2:
        return std::ldexp(static_cast<double>(rng() >> 11), -1074 - 53 + static_cast<int>(r % 130));
    default:
        return std::ldexp(static_cast<double>(rng() >> 11), 1024 - 53 - static_cast<int>(r % 8)) *
               ((r >> 8) % 2 == 0 ? 1 : -1);
    }
}

long double hardware(const Extended& e)
{
    switch (e.kind) {
    case Extended::Kind::zero:
        return e.negative ? -0.0L : 0.0L;
    case Extended::Kind::infinity:
        return e.negative ? -HUGE_VALL : HUGE_VALL;
    case Extended::Kind::not_a_number:
        return std::numeric_limits<long double>::quiet_NaN();
    case Extended::Kind::finite_number:
        break;
    }
    const long double v = std::ldexp(static_cast<long double>(e.significand), e.exponent);
    return e.negative ? -v : v;
}

bool same_wide(long double x, long double y)
{
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    return x == y && std::signbit(x) == std::signbit(y);
}

TEST(SoftGradeTest, AgreesWithHardwareOnRandomTriples)
{
    std::mt19937_64 rng(2026);
    const long double w[] = {0.2, 0.4, 0.4};
    long compared = 0;
    for (; compared < 1500000; ++compared) {
        const double x[] = {random_argument(rng), random_argument(rng), random_argument(rng)};
        const Extended p[] = {multiply(0.2, x[0]), multiply(0.4, x[1]), multiply(0.4, x[2])};
        const Extended s = add(p[0], p[1]);
        const Extended t = add(s, p[2]);
        const long double hp[] = {w[0] * x[0], w[1] * x[1], w[2] * x[2]};
        const long double hs = hp[0] + hp[1];
        const long double ht = hs + hp[2];
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(same_wide(hardware(p[i]), hp[i])) << "product " << i << " of " << x[i];
        ASSERT_TRUE(same_wide(hardware(s), hs)) << x[0] << ' ' << x[1];
        ASSERT_TRUE(same_wide(hardware(t), ht)) << x[0] << ' ' << x[1] << ' ' << x[2];
        ASSERT_TRUE(same(to_double(t), static_cast<double>(ht)))
            << x[0] << ' ' << x[1] << ' ' << x[2];
    }
    RecordProperty("triples", static_cast<int>(compared));
}

TEST(SoftGradeTest, AgreesWithHardwareOnRandomSums)
{
    // Sums of arbitrary products, signs and cancellations included, and
    // their rounding to double over the whole range.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1000000; ++i) {
        const double a = random_argument(rng), b = random_argument(rng);
        const double c = random_argument(rng), d = random_argument(rng);
        const Extended s = add(multiply(a, b), multiply(c, d));
        const long double hs = static_cast<long double>(a) * b + static_cast<long double>(c) * d;
        ASSERT_TRUE(same_wide(hardware(s), hs)) << a << ' ' << b << ' ' << c << ' ' << d;
        ASSERT_TRUE(same(to_double(s), static_cast<double>(hs)))
            << a << ' ' << b << ' ' << c << ' ' << d;
    }
}

#endif

}  // namespace

}  // namespace fails

#include "extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double max = std::numeric_limits<double>::max();
const double min_normal = std::numeric_limits<double>::min();
const double min_subnormal = std::numeric_limits<double>::denorm_min();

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
    case Extended::zero:
        return e.negative ? -0.0L : 0.0L;
    case Extended::infinite:
        return e.negative ? -HUGE_VALL : HUGE_VALL;
    case Extended::nan:
        return std::numeric_limits<long double>::quiet_NaN();
    case Extended::finite:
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

// SPDX-License-Identifier: MIT
// Tests of the median.

#include "median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fails {

namespace {

struct MedianCase {
    std::vector<double> values;
    double median;
};

class MedianTest : public testing::TestWithParam<MedianCase> {};

TEST_P(MedianTest, TakesMiddleOfSortedCopy)
{
    const MedianCase& c = GetParam();
    EXPECT_EQ(median(c.values), c.median);
    EXPECT_EQ(median_of(c.values), c.median);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MedianTest,
    testing::Values(MedianCase{{7}, 7}, MedianCase{{70, 40, 55}, 55}, MedianCase{{75, 70}, 72.5},
                    MedianCase{{65, 90, 20, 65}, 65}, MedianCase{{3, 1, 4, 1, 5, 9, 2, 6}, 3.5},
                    MedianCase{{-20, 100, 40}, 40}, MedianCase{{1e308, 1e308}, 1e308 * 2}));

TEST(MedianTest, EmptyListThrows)
{
    try {
        median({});
        FAIL() << "no exception";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "median of an empty vector");
    }
}

std::uint64_t bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

TEST(MedianOfTest, GivesTheBitsOfMedianOnListsOfEveryLength)
{
    // Lists up to past the length sorted on the stack, of few distinct
    // grades so that ties are common, zeros of both signs among them.
    const double grades[] = {0.0, -0.0, 1, -1, 55, 55.5, 100, -0.0, 0.0, 1e308, -1e308};
    std::mt19937 random(2026);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(grades) - 1);
    for (std::size_t size = 1; size <= 24; ++size) {
        for (int round = 0; round < 400; ++round) {
            std::vector<double> list(size);
            for (double& g : list)
                g = grades[pick(random)];
            ASSERT_EQ(bits(median_of(list)), bits(median(list))) << "size " << size;
        }
    }
}

TEST(MedianOfTest, AZeroMedianKeepsTheSignMedianGives)
{
    for (const std::vector<double>& list : {std::vector<double>{0.0, -0.0, -0.0},
                                            std::vector<double>{-0.0, 0.0, -0.0},
                                            std::vector<double>{-0.0, -0.0},
                                            std::vector<double>{5, -0.0, -5}}) {
        EXPECT_EQ(std::signbit(median_of(list)), std::signbit(median(list)));
    }
}

TEST(MedianTest, ZerosOfBothSignsSortNegativeFirstOnEveryLibrary)
{
    // Zeros of both signs in the middle, shuffled, between as many grades
    // below as above them: sorted with -0 first, the median is -0 exactly
    // when the middle slot (both middle slots, for an even count) is one
    // of the -0s. By value alone a library may put either zero there.
    std::mt19937 random(2026);
    for (std::size_t size = 17; size <= 101; ++size) {
        for (int round = 0; round < 20; ++round) {
            const std::size_t outer = random() % (size / 3);
            const std::size_t zeros = size - 2 * outer;
            const std::size_t negative = random() % (zeros + 1);
            std::vector<double> list;
            list.insert(list.end(), outer, -5.0);
            list.insert(list.end(), outer, 5.0);
            list.insert(list.end(), negative, -0.0);
            list.insert(list.end(), zeros - negative, 0.0);
            std::shuffle(list.begin(), list.end(), random);
            const bool negative_median = size / 2 - outer < negative;
            ASSERT_EQ(median(list), 0.0) << "size " << size;
            ASSERT_EQ(std::signbit(median(list)), negative_median)
                << "size " << size << ", " << negative << " of " << zeros << " zeros -0";
            ASSERT_EQ(std::signbit(median_of(list)), negative_median) << "size " << size;
        }
    }
}

TEST(MedianOfTest, EmptyListThrows)
{
    EXPECT_THROW(median_of({}), std::domain_error);
}

TEST(MiddlePairTest, GivesTheMiddleOfASortedCopyOnListsOfEveryLength)
{
    // Few distinct values, so that ties sit at the middle as often as not.
    std::mt19937 rng(2024);
    for (std::size_t n = 1; n <= 40; ++n) {
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint32_t> v(n);
            for (std::uint32_t& x : v)
                x = static_cast<std::uint32_t>(rng() % (round % 2 == 0 ? 5 : 100000));
            std::vector<std::uint32_t> sorted = v;
            std::sort(sorted.begin(), sorted.end());
            const std::pair<std::uint32_t, std::uint32_t> want{sorted[(n - 1) / 2], sorted[n / 2]};
            ASSERT_EQ(middle_pair(v.data(), n), want) << "length " << n;
        }
    }
}

}  // namespace

}  // namespace fails

// SPDX-License-Identifier: MIT
// Tests of the median.

#include "median.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

struct MedianCase {
    std::vector<double> values;
    double median;
};

class MedianTest : public testing::TestWithParam<MedianCase> {};

TEST_P(MedianTest, TakesMiddleOfSortedCopy)
{
    const MedianCase& c = GetParam();
    const std::vector<double> before = c.values;
    EXPECT_EQ(median(c.values), c.median);
    EXPECT_EQ(c.values, before);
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

}  // namespace

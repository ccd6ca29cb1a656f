// SPDX-License-Identifier: MIT
// Tests of the sequence that grows with realloc: values kept, copies apart.

#include "grown_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace fails {

namespace {

struct Pair {
    std::uint64_t a;
    double b;
};

// A sequence of n pairs, each made from its index.
Grown_array<Pair> pairs(std::size_t n)
{
    Grown_array<Pair> g;
    for (std::size_t i = 0; i < n; ++i)
        g.push_back(Pair{i, static_cast<double>(i) / 2});
    return g;
}

// Whether g holds exactly the n pairs that pairs(n) makes.
bool holds_pairs(const Grown_array<Pair>& g, std::size_t n)
{
    if (g.size() != n || g.end() - g.begin() != static_cast<std::ptrdiff_t>(n))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (g.data()[i].a != i || g.data()[i].b != static_cast<double>(i) / 2)
            return false;
    return true;
}

TEST(GrownArrayTest, KeepsEveryValueAsItGrows)
{
    for (const std::size_t n : {0U, 1U, 16U, 17U, 1000U, 300000U})
        EXPECT_TRUE(holds_pairs(pairs(n), n)) << n;
}

TEST(GrownArrayTest, CopiesAreApartAndMovesEmptyTheSource)
{
    Grown_array<Pair> g = pairs(100);
    Grown_array<Pair> copy = g;
    copy.push_back(Pair{7, 7});
    EXPECT_TRUE(holds_pairs(g, 100));
    EXPECT_EQ(copy.size(), 101U);
    copy = g;
    EXPECT_TRUE(holds_pairs(copy, 100));
    Grown_array<Pair> moved = std::move(g);
    EXPECT_TRUE(holds_pairs(moved, 100));
    EXPECT_TRUE(g.empty());  // NOLINT(bugprone-use-after-move): what a move leaves
    g.append(moved.data(), 50);
    EXPECT_TRUE(holds_pairs(g, 50));
}

TEST(GrownArrayTest, MoreThanMemoryHoldsThrowsAndLeavesTheValues)
{
    // More pairs than there are bytes to address, of which none is read.
    Grown_array<Pair> g = pairs(20);
    const Pair one{1, 1};
    const volatile std::size_t too_many = std::numeric_limits<std::size_t>::max() / 4;
    EXPECT_THROW(g.append(&one, too_many), std::bad_alloc);
    EXPECT_TRUE(holds_pairs(g, 20));
}

}  // namespace

}  // namespace fails

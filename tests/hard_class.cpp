// SPDX-License-Identifier: MIT
// hard_class: writes a class file whose grades lie next to 60 or are sums
// that are hard to round, or whose medians are zeros of either sign, each
// grade written exactly (17 significant digits); and, for a quarter of its
// students, plain records next to 60 in hundredths, which the fast paths
// read, judge and write: so that its report shows any platform or library
// that grades differently.
// Usage: hard_class STUDENTS SEED

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace {

using fails::nudged;

struct Record {
    double midterm, final;
    std::vector<double> homework;
};

// Grades in hundredths from 0 to 100, and the homework that brings the grade
// to within a few places of the last digit of 60: alone, in the middle of
// three, or as the mean of two.
Record near_sixty(std::mt19937_64& rng)
{
    const double m = static_cast<double>(rng() % 10001) / 100;
    const double f = static_cast<double>(rng() % 10001) / 100;
    const double h = nudged((60 - 0.2 * m - 0.4 * f) / 0.4, static_cast<int>(rng() % 9) - 4);
    const double d = static_cast<double>(1 + rng() % 5000) / 100;
    switch (rng() % 3) {
    case 0:
        return Record{m, f, {h}};
    case 1:
        return Record{m, f, {h + d, h, h - d}};
    default:
        return Record{m, f, {h - d, h + d}};
    }
}

// All but a few bits cancel: 0.2 m + 0.4 f + 0.4 h with h near -(m / 2 + f).
Record cancelling(std::mt19937_64& rng)
{
    const auto m = static_cast<double>(rng() % 1000000000000);
    const auto f = static_cast<double>(rng() % 1000000000000);
    return Record{m, f, {nudged(-(m / 2 + f), static_cast<int>(rng() % 9) - 4)}};
}

// 0.2 m just short of a power of two, and 0.4 f about what it lacks: the
// sum carries out of the significand, or nearly. Negative, so that the
// student fails and the grade is in the report.
Record carrying(std::mt19937_64& rng)
{
    const int power = static_cast<int>(rng() % 200) - 100;
    const double m = nudged(-std::ldexp(5, power), static_cast<int>(1 + rng() % 3));
    // What 0.2 m lacks of -2^power, exactly but for one rounding, then off
    // by a few halves of the last place of a 64-bit significand.
    const double lack = -std::fma(0.2, m, std::ldexp(1, power));
    const double off = static_cast<double>(static_cast<int>(rng() % 9) - 4);
    return Record{m, lack / 0.4 + std::ldexp(off, power - 66), {0}};
}

// Sums at the ends of the range: an infinite median, subnormal grades.
Record extreme(std::mt19937_64& rng)
{
    const double big = nudged(std::numeric_limits<double>::max(), -static_cast<int>(rng() % 1000));
    const double tiny = std::numeric_limits<double>::denorm_min() * static_cast<double>(rng() % 64);
    if (rng() % 2 == 0)
        return Record{0, 0, {-big, -big * 0.75}};
    return Record{-tiny, tiny * 3, {-tiny * 5}};
}

// A median of zero between zeros of both signs, in a list of 1 to 101
// grades: the sign of the grade is the median's (-0 + -0 + 0 is 0), and
// which zero is the median depends on how the list is sorted.
Record zero_median(std::mt19937_64& rng)
{
    const auto size = static_cast<std::size_t>(1 + rng() % 101);
    const auto outer = static_cast<std::size_t>(rng() % (size / 2 + 1));
    std::vector<double> hw;
    for (std::size_t i = 0; i < size; ++i) {
        const bool zero = i >= outer && i < size - outer;
        const bool negative = rng() % 2 == 0;
        hw.push_back(zero ? (negative ? -0.0 : 0.0) : (i < outer ? -5.0 : 5.0));
    }
    // Shuffled by hand: std::shuffle deals differently in each library.
    for (std::size_t i = size - 1; i > 0; --i)
        std::swap(hw[i], hw[static_cast<std::size_t>(rng() % (i + 1))]);
    return Record{-0.0, -0.0, hw};
}

// The text of a grade of h hundredths as a plain record writes it: up to
// 6 digits and 2 decimals, no zeros after the point.
std::string hundredths_text(std::uint64_t h)
{
    std::string text = std::to_string(h / 100);
    if (h % 100 != 0) {
        text += '.';
        text += static_cast<char>('0' + h % 100 / 10);
        if (h % 10 != 0)
            text += static_cast<char>('0' + h % 10);
    }
    return text;
}

// A record in the form most class files have, read by the plain path and
// judged in whole numbers: grades in hundredths, 1 to 32 homework grades,
// and 500 times the grade within 10 of 30,000, the pass mark (the midterm,
// twice the final and the middle pair of the homework, in hundredths); a
// failing grade is whole thousandths.
std::string plain_near_sixty(std::mt19937_64& rng)
{
    const std::uint64_t target = 29990 + rng() % 21;
    const auto n = static_cast<std::size_t>(1 + rng() % 32);
    std::vector<std::uint64_t> hw(n);
    for (std::uint64_t& h : hw)
        h = rng() % 12001;
    std::vector<std::uint64_t> sorted = hw;
    std::sort(sorted.begin(), sorted.end());
    const std::uint64_t pair = sorted[(n - 1) / 2] + sorted[n / 2];
    const std::uint64_t final = rng() % ((target - pair) / 2 + 1);
    std::string text = hundredths_text(target - pair - 2 * final) + ' ' + hundredths_text(final);
    for (const std::uint64_t h : hw)
        text += ' ' + hundredths_text(h);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: hard_class STUDENTS SEED\n";
        return 2;
    }
    const unsigned long long students = std::stoull(argv[1]);
    std::mt19937_64 rng(std::stoull(argv[2]));
    Record (*const kinds[])(std::mt19937_64&) = {
        near_sixty, near_sixty, cancelling, carrying, extreme, zero_median};
    std::cout << std::setprecision(17);
    for (unsigned long long i = 0; i < students; ++i) {
        if (rng() % 4 == 0) {
            std::cout << 'S' << i << ' ' << plain_near_sixty(rng) << '\n';
            continue;
        }
        const Record r = kinds[rng() % std::size(kinds)](rng);
        std::cout << 'S' << i << ' ' << r.midterm << ' ' << r.final;
        for (const double h : r.homework)
            std::cout << ' ' << h;
        std::cout << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

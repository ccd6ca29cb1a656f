// SPDX-License-Identifier: MIT
// Deterministic class files: names unique, grades far from 60.

#include "class_file.h"

#include <string>

namespace {

// splitmix64: small, fast, and the same on every platform.
struct Rng {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

// A name of 2 to 6 random letters, then 6 letters that spell a permutation
// of the record's index, which keeps every name unique.
void append_name(std::string& line, std::size_t i, Rng& rng)
{
    const std::uint64_t code_space = 26ull * 26 * 26 * 26 * 26 * 26;
    std::uint64_t code = (i * 0x5DEECE66Dull + 11) % code_space;
    const std::size_t start = line.size();
    for (unsigned n = 2 + rng.below(5); n > 0; --n)
        line += static_cast<char>('a' + rng.below(26));
    for (int k = 0; k < 6; ++k, code /= 26)
        line += static_cast<char>('a' + code % 26);
    line[start] = static_cast<char>(line[start] - 'a' + 'A');
}

// A grade from lo to hi, one in ten with a half point.
void append_grade(std::string& line, unsigned lo, unsigned hi, Rng& rng)
{
    const unsigned g = lo + rng.below(hi - lo + 1);
    line += ' ';
    line += std::to_string(g);
    if (g < hi && rng.below(10) == 0)
        line += ".5";
}

}  // namespace

void write_class(std::ostream& os, const Class_shape& shape)
{
    Rng rng{shape.seed};
    std::string line;
    for (std::size_t i = 0; i < shape.students; ++i) {
        // Student i fails when the count of failing students steps up at i,
        // which spreads exactly floor(n * failing) of them evenly.
        const bool fails = static_cast<std::size_t>(static_cast<double>(i + 1) * shape.failing) >
                           static_cast<std::size_t>(static_cast<double>(i) * shape.failing);
        // Every grade of a failing student is at most 57, of a passing one at
        // least 63, so the weighted grade is far from 60 either way.
        const unsigned lo = fails ? 0 : 63;
        const unsigned hi = fails ? 57 : 100;
        line.clear();
        append_name(line, i, rng);
        append_grade(line, lo, hi, rng);
        append_grade(line, lo, hi, rng);
        for (unsigned n = 1 + rng.below(shape.max_homework); n > 0; --n)
            append_grade(line, lo, hi, rng);
        line += '\n';
        os << line;
    }
}

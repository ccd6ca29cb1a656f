// SPDX-License-Identifier: MIT
#ifndef FAILS_BITS_H
#define FAILS_BITS_H

// The bits of a 64-bit word, counted where the compiler can, as the
// readers of many bytes at once find their marks.

#include <cstdint>

namespace fails {

// The index of the lowest set bit of m, which is not 0.
inline unsigned lowest_bit(std::uint64_t m)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(m));
#else
    unsigned i = 0;
    for (; (m & 1) == 0; m >>= 1)
        ++i;
    return i;
#endif
}

// The number of set bits of m.
inline unsigned bit_count(std::uint64_t m)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_popcountll(m));
#else
    unsigned n = 0;
    for (; m != 0; m &= m - 1)
        ++n;
    return n;
#endif
}

}  // namespace fails

#endif

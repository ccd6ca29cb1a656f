// SPDX-License-Identifier: MIT
// The AVX2 kernel of the middle pair: up to 16 grades sorted in two
// registers of 8 by a bitonic network, the lanes past the list made the
// greatest, so that no step depends on the list's length.

#include "plain/kernels.h"

#include "median.h"

#if defined(FAILS_X86_SIMD)
#include <immintrin.h>
#endif

namespace fails::plain_internal {

#if defined(FAILS_X86_SIMD)

namespace {

// The lanes, of the 8 from first on, of a bitonic step that keep the
// greater of each pair: of the pairs j apart, within blocks of k sorted
// alternately up and down.
constexpr int greater_lanes(unsigned first, unsigned k, unsigned j)
{
    int m = 0;
    for (unsigned i = first; i < first + 8; ++i)
        if (((i & j) != 0) != ((i & k) != 0))
            m |= 1 << (i - first);
    return m;
}

// One step of the network on the 8 lanes from First on, each against the
// lane j apart, which lies in the same register.
template <unsigned First, unsigned K, unsigned J>
FAILS_TARGET_AVX2 inline __m256i bitonic_step(__m256i v)
{
    __m256i w;
    if constexpr (J == 1)
        w = _mm256_shuffle_epi32(v, 0xB1);
    else if constexpr (J == 2)
        w = _mm256_shuffle_epi32(v, 0x4E);
    else
        w = _mm256_permute2x128_si256(v, v, 1);
    return _mm256_blend_epi32(
        _mm256_min_epu32(v, w), _mm256_max_epu32(v, w), greater_lanes(First, K, J));
}

// The steps of a block of k, from pairs j apart down to neighbours, on
// both registers, lanes 0 to 7 and 8 to 15.
template <unsigned K, unsigned J>
FAILS_TARGET_AVX2 inline void bitonic_steps(__m256i& low, __m256i& high)
{
    low = bitonic_step<0, K, J>(low);
    high = bitonic_step<8, K, J>(high);
    if constexpr (J > 1)
        bitonic_steps<K, J / 2>(low, high);
}

}  // namespace

FAILS_TARGET_AVX2 std::pair<std::uint32_t, std::uint32_t> middle_pair_avx2(const std::uint32_t* v,
                                                                           std::size_t n)
{
    if (n > 16)
        return middle_pair(v, n);
    // Past the list, the greatest value: the list's own values, sorted,
    // are the first n lanes whatever they are.
    const __m256i count = _mm256_set1_epi32(static_cast<int>(n));
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i in_low = _mm256_cmpgt_epi32(count, iota);
    const __m256i in_high = _mm256_cmpgt_epi32(count, _mm256_add_epi32(iota, _mm256_set1_epi32(8)));
    const auto* const at = reinterpret_cast<const int*>(v);
    __m256i low = _mm256_or_si256(_mm256_maskload_epi32(at, in_low),
                                  _mm256_xor_si256(in_low, _mm256_set1_epi32(-1)));
    __m256i high = _mm256_or_si256(_mm256_maskload_epi32(at + 8, in_high),
                                   _mm256_xor_si256(in_high, _mm256_set1_epi32(-1)));
    bitonic_steps<2, 1>(low, high);
    bitonic_steps<4, 2>(low, high);
    bitonic_steps<8, 4>(low, high);
    // Blocks of 16: the pairs 8 apart lie one in each register.
    const __m256i least = _mm256_min_epu32(low, high);
    high = _mm256_max_epu32(low, high);
    low = least;
    bitonic_steps<16, 4>(low, high);
    alignas(32) std::uint32_t sorted[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sorted), low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(sorted + 8), high);
    return {sorted[(n - 1) / 2], sorted[n / 2]};
}

#else

std::pair<std::uint32_t, std::uint32_t> middle_pair_avx2(const std::uint32_t* v, std::size_t n)
{
    return middle_pair(v, n);
}

#endif

}  // namespace fails::plain_internal

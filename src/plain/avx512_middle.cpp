// SPDX-License-Identifier: MIT
// The AVX-512 kernel of the middle pair: up to 16 grades sorted in one
// register by a bitonic network, the lanes past the list made the
// greatest, so that no step depends on the list's length.

#include "plain/kernels.h"

#include "median.h"

#if defined(FAILS_X86_SIMD)
#include <immintrin.h>
#endif

namespace fails::plain_internal {

#if defined(FAILS_X86_SIMD)

// GCC 12's own AVX-512 intrinsics start from values it calls undefined,
// and warn of them where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

// The lanes of a bitonic step that keep the greater of each pair: of the
// pairs j apart, within blocks of k sorted alternately up and down.
constexpr __mmask16 greater_lanes(unsigned k, unsigned j)
{
    unsigned m = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (((i & j) != 0) != ((i & k) != 0))
            m |= 1U << i;
    return static_cast<__mmask16>(m);
}

// One step of the network: each lane against the lane j apart.
template <unsigned K, unsigned J>
FAILS_TARGET_AVX512 inline __m512i bitonic_step(__m512i v)
{
    // The partners lie within 128 bits for 1 and 2, whole blocks of 128
    // bits away for 4 and 8: shuffles within blocks or of blocks, which
    // cost less than a permutation of any lanes.
    __m512i w;
    if constexpr (J == 1)
        w = _mm512_shuffle_epi32(v, _MM_PERM_CDAB);
    else if constexpr (J == 2)
        w = _mm512_shuffle_epi32(v, _MM_PERM_BADC);
    else if constexpr (J == 4)
        w = _mm512_shuffle_i32x4(v, v, _MM_SHUFFLE(2, 3, 0, 1));
    else
        w = _mm512_shuffle_i32x4(v, v, _MM_SHUFFLE(1, 0, 3, 2));
    return _mm512_mask_blend_epi32(
        greater_lanes(K, J), _mm512_min_epu32(v, w), _mm512_max_epu32(v, w));
}

}  // namespace

FAILS_TARGET_AVX512 std::pair<std::uint32_t, std::uint32_t>
middle_pair_avx512(const std::uint32_t* v, std::size_t n)
{
    if (n > 16)
        return middle_pair(v, n);
    // Past the list, the greatest value: the list's own values, sorted,
    // are the first n lanes whatever they are.
    const auto list = static_cast<__mmask16>((1U << n) - 1);
    __m512i x = _mm512_mask_loadu_epi32(_mm512_set1_epi32(-1), list, v);
    x = bitonic_step<2, 1>(x);
    x = bitonic_step<4, 2>(x);
    x = bitonic_step<4, 1>(x);
    x = bitonic_step<8, 4>(x);
    x = bitonic_step<8, 2>(x);
    x = bitonic_step<8, 1>(x);
    x = bitonic_step<16, 8>(x);
    x = bitonic_step<16, 4>(x);
    x = bitonic_step<16, 2>(x);
    x = bitonic_step<16, 1>(x);
    const auto low = static_cast<int>((n - 1) / 2), high = static_cast<int>(n / 2);
    const __m128i pair = _mm512_castsi512_si128(_mm512_permutexvar_epi32(
        _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, high, low), x));
    return {static_cast<std::uint32_t>(_mm_cvtsi128_si32(pair)),
            static_cast<std::uint32_t>(_mm_extract_epi32(pair, 1))};
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#else

std::pair<std::uint32_t, std::uint32_t> middle_pair_avx512(const std::uint32_t* v, std::size_t n)
{
    return middle_pair(v, n);
}

#endif

}  // namespace fails::plain_internal

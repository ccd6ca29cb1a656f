// SPDX-License-Identifier: MIT
// The SIMD128 kernel of the middle pair: up to 16 grades sorted in four
// vectors of 4 by a bitonic network, the lanes past the list made the
// greatest, so that no step depends on the list's length, as the AVX2
// kernel sorts them in two registers of 8.

#include "plain/kernels.h"

#include "median.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace fails::plain_internal {

#if defined(__wasm_simd128__)

namespace {

// Whether lane i keeps the greater of its pair in a bitonic step on pairs
// j apart, within blocks of k sorted alternately up and down.
constexpr bool keeps_greater(unsigned i, unsigned k, unsigned j)
{
    return ((i & j) != 0) != ((i & k) != 0);
}

// Of the lanes of the least and the greatest of each pair, the one that
// lane L of vector Q keeps: its own of the least (L), or of the greatest
// (4 + L).
constexpr int kept_lane(unsigned q, unsigned l, unsigned k, unsigned j)
{
    return static_cast<int>(keeps_greater(4 * q + l, k, j) ? 4 + l : l);
}

// One step on vector Q, each lane against the lane J apart in the same
// vector (J is 1 or 2).
template <unsigned Q, unsigned K, unsigned J>
inline v128_t step_within(v128_t v)
{
    const v128_t w =
        J == 1 ? wasm_i32x4_shuffle(v, v, 1, 0, 3, 2) : wasm_i32x4_shuffle(v, v, 2, 3, 0, 1);
    return wasm_i32x4_shuffle(wasm_u32x4_min(v, w),
                              wasm_u32x4_max(v, w),
                              kept_lane(Q, 0, K, J),
                              kept_lane(Q, 1, K, J),
                              kept_lane(Q, 2, K, J),
                              kept_lane(Q, 3, K, J));
}

// One step on vectors Q and Q + J / 4, whose lanes pair up (J is 4 or 8):
// in a block sorted up the first keeps the least.
template <unsigned Q, unsigned K, unsigned J>
inline void step_across(v128_t* v)
{
    constexpr unsigned p = Q + J / 4;
    const v128_t least = wasm_u32x4_min(v[Q], v[p]);
    const v128_t greatest = wasm_u32x4_max(v[Q], v[p]);
    const bool up = ((4 * Q) & K) == 0;
    v[Q] = up ? least : greatest;
    v[p] = up ? greatest : least;
}

// The steps of a block of k, from pairs j apart down to neighbours, on
// all four vectors.
template <unsigned K, unsigned J>
inline void steps(v128_t* v)
{
    if constexpr (J >= 4) {
        if constexpr (J == 8) {
            step_across<0, K, J>(v);
            step_across<1, K, J>(v);
        } else {
            step_across<0, K, J>(v);
            step_across<2, K, J>(v);
        }
    } else {
        v[0] = step_within<0, K, J>(v[0]);
        v[1] = step_within<1, K, J>(v[1]);
        v[2] = step_within<2, K, J>(v[2]);
        v[3] = step_within<3, K, J>(v[3]);
    }
    if constexpr (J > 1)
        steps<K, J / 2>(v);
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> middle_pair_simd128(const std::uint32_t* v, std::size_t n)
{
    if (n > 16)
        return middle_pair(v, n);
    // Past the list, the greatest value: the list's own values, sorted,
    // are the first n lanes whatever they are.
    const v128_t count = wasm_i32x4_splat(static_cast<int>(n));
    v128_t q[4];
    for (unsigned i = 0; i < 4; ++i) {
        const v128_t lanes = wasm_i32x4_make(static_cast<int>(4 * i),
                                             static_cast<int>(4 * i + 1),
                                             static_cast<int>(4 * i + 2),
                                             static_cast<int>(4 * i + 3));
        q[i] = wasm_v128_or(wasm_v128_load(v + 4 * i), wasm_v128_not(wasm_i32x4_gt(count, lanes)));
    }
    steps<2, 1>(q);
    steps<4, 2>(q);
    steps<8, 4>(q);
    steps<16, 8>(q);
    alignas(16) std::uint32_t sorted[16];
    for (unsigned i = 0; i < 4; ++i)
        wasm_v128_store(sorted + 4 * i, q[i]);
    return {sorted[(n - 1) / 2], sorted[n / 2]};
}

#else

std::pair<std::uint32_t, std::uint32_t> middle_pair_simd128(const std::uint32_t* v, std::size_t n)
{
    return middle_pair(v, n);
}

#endif

}  // namespace fails::plain_internal

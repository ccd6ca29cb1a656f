// SPDX-License-Identifier: MIT
// The SIMD128 kernel of the middle pair: up to 16 grades sorted in four
// vectors of 4 by a bitonic network, or in two of 8 where every grade is
// below 655.36, the lanes past the list made the greatest, so that no step
// depends on the list's length, as the AVX2 kernel sorts them in two
// registers of 8.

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

// Of the lanes of the least and the greatest of each pair, the one that
// lane L of the 16-bit half H keeps: its own of the least (L), or of the
// greatest (8 + L).
constexpr int kept_half_lane(unsigned h, unsigned l, unsigned k, unsigned j)
{
    return static_cast<int>(keeps_greater(8 * h + l, k, j) ? 8 + l : l);
}

// One step on the 8 lanes of 16 bits of half H, each against the lane J
// apart in the same half (J is 1, 2 or 4).
template <unsigned H, unsigned K, unsigned J>
inline v128_t half_step_within(v128_t v)
{
    v128_t w;
    if constexpr (J == 1)
        w = wasm_i16x8_shuffle(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    else if constexpr (J == 2)
        w = wasm_i16x8_shuffle(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    else
        w = wasm_i16x8_shuffle(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    return wasm_i16x8_shuffle(wasm_u16x8_min(v, w),
                              wasm_u16x8_max(v, w),
                              kept_half_lane(H, 0, K, J),
                              kept_half_lane(H, 1, K, J),
                              kept_half_lane(H, 2, K, J),
                              kept_half_lane(H, 3, K, J),
                              kept_half_lane(H, 4, K, J),
                              kept_half_lane(H, 5, K, J),
                              kept_half_lane(H, 6, K, J),
                              kept_half_lane(H, 7, K, J));
}

// The steps of a block of k, from pairs j apart down to neighbours, on
// both halves of 16-bit lanes: those 8 apart lie one in each.
template <unsigned K, unsigned J>
inline void half_steps(v128_t& low, v128_t& high)
{
    if constexpr (J == 8) {
        const v128_t least = wasm_u16x8_min(low, high);
        high = wasm_u16x8_max(low, high);
        low = least;
    } else {
        low = half_step_within<0, K, J>(low);
        high = half_step_within<1, K, J>(high);
    }
    if constexpr (J > 1)
        half_steps<K, J / 2>(low, high);
}

// The middle pair of the n values of the lists's 16-bit lanes, low and
// high, those past the list the greatest value.
inline std::pair<std::uint32_t, std::uint32_t> middle_of_halves(v128_t low, v128_t high,
                                                                std::size_t n)
{
    half_steps<2, 1>(low, high);
    half_steps<4, 2>(low, high);
    half_steps<8, 4>(low, high);
    half_steps<16, 8>(low, high);
    alignas(16) std::uint16_t sorted[16];
    wasm_v128_store(sorted, low);
    wasm_v128_store(sorted + 8, high);
    return {sorted[(n - 1) / 2], sorted[n / 2]};
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> middle_pair_simd128(const std::uint32_t* v, std::size_t n)
{
    if (n > 16)
        return middle_pair(v, n);
    const v128_t count = wasm_i32x4_splat(static_cast<int>(n));
    v128_t in[4];
    v128_t q[4];
    for (unsigned i = 0; i < 4; ++i) {
        const v128_t lanes = wasm_i32x4_make(static_cast<int>(4 * i),
                                             static_cast<int>(4 * i + 1),
                                             static_cast<int>(4 * i + 2),
                                             static_cast<int>(4 * i + 3));
        in[i] = wasm_i32x4_gt(count, lanes);
        q[i] = wasm_v128_and(wasm_v128_load(v + 4 * i), in[i]);
    }
    // Grades below 655.36, as most are, are sorted as 16-bit values, twice
    // as many to a vector, in half the steps.
    const v128_t any = wasm_v128_or(wasm_v128_or(q[0], q[1]), wasm_v128_or(q[2], q[3]));
    if (!wasm_v128_any_true(wasm_v128_and(any, wasm_i32x4_splat(static_cast<int>(0xFFFF0000)))))
        return middle_of_halves(wasm_v128_or(wasm_u16x8_narrow_i32x4(q[0], q[1]),
                                             wasm_v128_not(wasm_i16x8_narrow_i32x4(in[0], in[1]))),
                                wasm_v128_or(wasm_u16x8_narrow_i32x4(q[2], q[3]),
                                             wasm_v128_not(wasm_i16x8_narrow_i32x4(in[2], in[3]))),
                                n);
    // Past the list, the greatest value: the list's own values, sorted,
    // are the first n lanes whatever they are.
    for (unsigned i = 0; i < 4; ++i)
        q[i] = wasm_v128_or(q[i], wasm_v128_not(in[i]));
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

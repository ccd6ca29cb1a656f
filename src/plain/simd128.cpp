// SPDX-License-Identifier: MIT
// The SIMD128 kernel of WebAssembly: a plain record of up to 64 bytes at a
// time, its bytes told apart by four quarters of 16, its grades read two
// to a vector from the 8 bytes about each one's point (or end, where it
// has none), as the AVX2 kernel reads them four to a vector.

#include "plain/kernels.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include "characters.h"
#endif

namespace fails::plain_internal {

#if defined(__wasm_simd128__)

namespace {

// The 8 bytes that hold each of 2 grades of the record at p, from 5
// before its anchor (the next of anchors, taken off) to 2 after it: its 5
// whole places, its point or end, its 2 decimals; each grade a 64-bit
// lane, in the grades' order.
inline v128_t simd128_grade_texts(const char* p, std::uint64_t& anchors)
{
    // Past the grades the anchor is 64: the lane, not used, reads past the
    // record, in the block.
    const char* const low = p - 5 + lowest_bit(anchors | std::uint64_t{1} << 63);
    anchors &= anchors - 1;
    const char* const high = p - 5 + lowest_bit(anchors | std::uint64_t{1} << 63);
    anchors &= anchors - 1;
    return wasm_v128_load64_lane(high, wasm_v128_load64_zero(low), 1);
}

// The hundredths of the 2 grades of simd128_grade_texts in parts, four
// 32-bit lanes a grade: the first two sum to its thousands of hundredths
// times 1000, the last two to the rest. A grade's whole digits are those
// after the last byte before its anchor that is no digit (a space, or what
// ends the grade before it); its decimals, the digits after its point.
inline void simd128_grade_parts(v128_t text, v128_t& first, v128_t& second)
{
    const v128_t whole_places = wasm_u64x2_const_splat(0x000000FFFFFFFFFFULL);
    const v128_t decimal_places = wasm_u64x2_const_splat(0xFFFF000000000000ULL);
    const v128_t d = wasm_i8x16_sub(text, wasm_i8x16_splat('0'));
    const v128_t digits = wasm_u8x16_le(d, wasm_u8x16_splat(9));
    // Each whole place at or before one that holds no digit is dropped:
    // the place before the anchor holds one, so the last that holds none
    // is at most 3 places after the first.
    v128_t dropped = wasm_v128_andnot(whole_places, digits);
    dropped = wasm_v128_or(dropped, wasm_u64x2_shr(dropped, 8));
    dropped = wasm_v128_or(dropped, wasm_u64x2_shr(dropped, 16));
    const v128_t point = wasm_i8x16_eq(text, wasm_i8x16_splat('.'));
    const v128_t after_point = wasm_v128_or(wasm_i64x2_shl(point, 8), wasm_i64x2_shl(point, 16));
    const v128_t keep =
        wasm_v128_or(wasm_v128_andnot(whole_places, dropped),
                     wasm_v128_and(wasm_v128_and(after_point, digits), decimal_places));
    const v128_t values = wasm_v128_and(d, keep);
    // Places 10^6 to 10^5, 10^4 to 10^3, 10^2 (the anchor's place none),
    // 10^1 to 10^0.
    const v128_t weights = wasm_i16x8_const(1000, 100, 10, 1, 100, 0, 10, 1);
    first = wasm_i32x4_dot_i16x8(wasm_u16x8_extend_low_u8x16(values), weights);
    second = wasm_i32x4_dot_i16x8(wasm_u16x8_extend_high_u8x16(values), weights);
}

// The 4 grades of two simd128_grade_texts read from p, the next 4 of
// anchors (taken off), each made one number in hundredths, in order.
inline v128_t simd128_four_grades(const char* p, std::uint64_t& anchors)
{
    v128_t g0, g1, g2, g3;
    simd128_grade_parts(simd128_grade_texts(p, anchors), g0, g1);
    simd128_grade_parts(simd128_grade_texts(p, anchors), g2, g3);
    // Each part is below 10^4, each pair's sum too.
    const v128_t ones = wasm_i16x8_splat(1);
    const v128_t low = wasm_i32x4_dot_i16x8(wasm_i16x8_narrow_i32x4(g0, g1), ones);
    const v128_t high = wasm_i32x4_dot_i16x8(wasm_i16x8_narrow_i32x4(g2, g3), ones);
    return wasm_i32x4_dot_i16x8(wasm_i16x8_narrow_i32x4(low, high),
                                wasm_i16x8_const(1000, 1, 1000, 1, 1000, 1, 1000, 1));
}

// The least of the 8 grades of low and high whose slots, from first on,
// lie among a record's homework grades: slots 2 to fields - 1.
inline std::uint32_t simd128_least_homework(v128_t low, v128_t high, unsigned first,
                                            unsigned fields)
{
    const v128_t slot =
        wasm_i32x4_add(wasm_i32x4_splat(static_cast<int>(first)), wasm_i32x4_const(0, 1, 2, 3));
    const v128_t two = wasm_i32x4_splat(2), last = wasm_i32x4_splat(static_cast<int>(fields) - 1);
    const auto other = [&](v128_t s) {
        return wasm_v128_or(wasm_i32x4_lt(s, two), wasm_i32x4_gt(s, last));
    };
    const v128_t high_slot = wasm_i32x4_add(slot, wasm_i32x4_splat(4));
    v128_t least =
        wasm_u32x4_min(wasm_v128_or(low, other(slot)), wasm_v128_or(high, other(high_slot)));
    least = wasm_u32x4_min(least, wasm_i32x4_shuffle(least, least, 2, 3, 0, 1));
    least = wasm_u32x4_min(least, wasm_i32x4_shuffle(least, least, 1, 0, 3, 2));
    return wasm_u32x4_extract_lane(least, 0);
}

}  // namespace

std::size_t read_simd128(const Buffered& text, Plain_record* out, std::size_t max, const char*& end)
{
    const char* p = text.next;
    const char* const e = text.end;
    std::size_t n = 0;
    // A record's grades are read from 5 bytes before each anchor, which
    // may lie before the record's start.
    if (p - text.begin < 8)
        max = 0;
    // The records of more than 8 grades, whose last grades are read after
    // a run of records, as the AVX2 kernel reads them.
    const std::size_t runs = 16;
    std::size_t later[runs];
    std::uint64_t later_anchors[runs];
    for (bool more = true; more;) {
        std::size_t later_count = 0;
        more = false;
        // A record's 64 bytes, and the 8 about an anchor past them, lie in
        // the block.
        while (n < max && e - p > 80) {
            if (later_count == runs) {
                more = true;
                break;
            }
            Byte_marks m{};
            for (int quarter = 0; quarter < 4; ++quarter) {
                const v128_t b = wasm_v128_load(p + std::ptrdiff_t{16} * quarter);
                const auto mask = [](v128_t v) {
                    return std::uint64_t{static_cast<std::uint32_t>(wasm_i8x16_bitmask(v))};
                };
                const v128_t d = wasm_i8x16_sub(b, wasm_i8x16_splat('0'));
                const int shift = 16 * quarter;
                m.feeds |= mask(wasm_i8x16_eq(b, wasm_i8x16_splat('\n'))) << shift;
                m.spaces |= mask(wasm_i8x16_eq(b, wasm_i8x16_splat(' '))) << shift;
                m.digits |= mask(wasm_u8x16_le(d, wasm_u8x16_splat(9))) << shift;
                m.points |= mask(wasm_i8x16_eq(b, wasm_i8x16_splat('.'))) << shift;
                m.low |= mask(wasm_u8x16_lt(b, wasm_u8x16_splat('!'))) << shift;
            }
            const Record_shape r = record_shape(m);
            const char next = p[r.size + 1];
            if (!r.plain || r.six_whole || is_space(next) || may_begin_numeral(next))
                break;
            Plain_record& out_r = out[n];
            std::uint64_t anchors = r.anchors;
            // The midterm, the final and six homework grades.
            const v128_t low = simd128_four_grades(p, anchors);
            const v128_t high = simd128_four_grades(p, anchors);
            wasm_v128_store(out_r.hundredths, low);
            wasm_v128_store(out_r.hundredths + 4, high);
            out_r.name = std::string_view(p, r.name_size);
            out_r.homework_count = r.fields - 2;
            out_r.lowest_homework = simd128_least_homework(low, high, 0, r.fields);
            later[later_count] = n;
            later_anchors[later_count] = anchors;
            later_count += r.fields > 8 ? 1 : 0;
            ++n;
            p += r.size + 1;
        }
        // The homework grades from the ninth field on: 8 more at most.
        for (std::size_t i = 0; i < later_count; ++i) {
            Plain_record& out_r = out[later[i]];
            const char* const start = out_r.name.data();
            const v128_t low = simd128_four_grades(start, later_anchors[i]);
            const v128_t high = simd128_four_grades(start, later_anchors[i]);
            wasm_v128_store(out_r.hundredths + 8, low);
            wasm_v128_store(out_r.hundredths + 12, high);
            const std::uint32_t least = simd128_least_homework(
                low, high, 8, static_cast<unsigned>(out_r.homework_count) + 2);
            out_r.lowest_homework = least < out_r.lowest_homework ? least : out_r.lowest_homework;
        }
    }
    end = p;
    return n;
}

#else

std::size_t read_simd128(const Buffered& text, Plain_record*, std::size_t, const char*& end)
{
    end = text.next;
    return 0;
}

#endif

}  // namespace fails::plain_internal

// SPDX-License-Identifier: MIT
// The AVX-512 kernel: a plain record of up to 64 bytes at a time with no
// branch on what it holds, its bytes told apart at once and its grades,
// up to 16, each aligned on its point (or on its end, where it has none)
// by a byte permutation and read 8 at a time.

#include "plain/kernels.h"

#if defined(FAILS_X86_SIMD)
#include <immintrin.h>

#include "characters.h"
#endif

namespace fails::plain_internal {

#if defined(FAILS_X86_SIMD)

// GCC 12's own AVX-512 intrinsics start from values it calls undefined,
// and warn of them where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
FAILS_TARGET_AVX512 std::size_t read_avx512(const Buffered& text, Plain_record* out,
                                            std::size_t max, const char*& end)
{
    const char* p = text.next;
    const char* const e = text.end;
    // Byte t of each 8-byte lane: the 6 places of the whole part, from
    // the point back, then the 2 decimals after it.
    const __m512i offsets = _mm512_set1_epi64(static_cast<long long>(0x0201FFFEFDFCFBFAULL));
    const __m512i iota = _mm512_set_epi8(63,
                                         62,
                                         61,
                                         60,
                                         59,
                                         58,
                                         57,
                                         56,
                                         55,
                                         54,
                                         53,
                                         52,
                                         51,
                                         50,
                                         49,
                                         48,
                                         47,
                                         46,
                                         45,
                                         44,
                                         43,
                                         42,
                                         41,
                                         40,
                                         39,
                                         38,
                                         37,
                                         36,
                                         35,
                                         34,
                                         33,
                                         32,
                                         31,
                                         30,
                                         29,
                                         28,
                                         27,
                                         26,
                                         25,
                                         24,
                                         23,
                                         22,
                                         21,
                                         20,
                                         19,
                                         18,
                                         17,
                                         16,
                                         15,
                                         14,
                                         13,
                                         12,
                                         11,
                                         10,
                                         9,
                                         8,
                                         7,
                                         6,
                                         5,
                                         4,
                                         3,
                                         2,
                                         1,
                                         0);
    // Each byte's place, 64 on (so that the 6 places before it stay
    // positive), and 128 more where the byte is a point: a grade's anchor
    // then says whether the grade has decimals.
    const __m512i place = _mm512_add_epi8(iota, _mm512_set1_epi8(64));
    const __m512i point_place = _mm512_add_epi8(iota, _mm512_set1_epi8(-64));
    // Where, in the list of the fields' starts and anchors in turn, each
    // byte's lane finds its field's anchor and its start: the fields 0 to 7,
    // then 8 to 15.
    const __m512i anchor_lanes_low = _mm512_set_epi64(0x0F0F0F0F0F0F0F0FLL,
                                                      0x0D0D0D0D0D0D0D0DLL,
                                                      0x0B0B0B0B0B0B0B0BLL,
                                                      0x0909090909090909LL,
                                                      0x0707070707070707LL,
                                                      0x0505050505050505LL,
                                                      0x0303030303030303LL,
                                                      0x0101010101010101LL);
    const __m512i start_lanes_low = _mm512_sub_epi8(anchor_lanes_low, _mm512_set1_epi8(1));
    const __m512i anchor_lanes_high = _mm512_add_epi8(anchor_lanes_low, _mm512_set1_epi8(16));
    const __m512i start_lanes_high = _mm512_add_epi8(start_lanes_low, _mm512_set1_epi8(16));
    const __m512i pair_weights = _mm512_set1_epi16(0x010A);      // 10, 1
    const __m512i four_weights = _mm512_set1_epi32(0x00010064);  // 100, 1
    const __mmask64 whole_bytes = 0x3F3F3F3F3F3F3F3FULL;
    // The bits of a place that its compare with the start or 192 takes.
    const __m512i place_bits = _mm512_set1_epi64(static_cast<long long>(0xFFFF7F7F7F7F7F7FULL));
    std::size_t n = 0;
    // A record's 64 bytes, and the byte after them, lie in the block.
    while (n < max && e - p > 64) {
        const __m512i x = _mm512_loadu_si512(p);
        const Byte_marks m{
            _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\n')),
            _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(' ')),
            _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8('0')), _mm512_set1_epi8(10)),
            _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('.')),
            _mm512_cmplt_epu8_mask(x, _mm512_set1_epi8('!'))};
        const Record_shape shape = record_shape(m);
        const char next = p[shape.size + 1];
        if (!shape.plain || is_space(next) || may_begin_numeral(next))
            break;
        const std::uint64_t anchors = shape.anchors, starts = shape.starts;
        const unsigned fields = shape.fields, name_size = shape.name_size, size = shape.size;
        // A field's start comes before its anchor, and its anchor before
        // the next field's start: one list holds them in turn.
        const __m512i bounds = _mm512_maskz_compress_epi8(
            anchors | starts, _mm512_mask_blend_epi8(m.points, place, point_place));
        Plain_record& r = out[n];
        __m512i four_halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m512i anchor =
                _mm512_permutexvar_epi8(half == 0 ? anchor_lanes_low : anchor_lanes_high, bounds);
            // Each whole place's start; 192 for the decimals, which only a
            // point's anchor reaches.
            const __m512i first =
                _mm512_mask_permutexvar_epi8(_mm512_set1_epi8(-64),
                                             whole_bytes,
                                             half == 0 ? start_lanes_low : start_lanes_high,
                                             bounds);
            // The permutation takes a place's low 6 bits alone. In their low
            // 7 bits the whole part's places are the bytes' own 64 on, as the
            // start's is; the decimals' places are 192 and more after a point
            // alone (at most 129 after a grade's end), so that telling them
            // apart takes no permutation of the record's bytes.
            const __m512i at = _mm512_add_epi8(anchor, offsets);
            const __m512i bytes = _mm512_permutexvar_epi8(at, x);
            const __m512i d = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
            const __mmask64 keep = _mm512_mask_cmplt_epu8_mask(
                _mm512_cmpge_epu8_mask(_mm512_and_si512(at, place_bits), first),
                d,
                _mm512_set1_epi8(10));
            const __m512i digit_values = _mm512_maskz_mov_epi8(keep, d);
            const __m512i pairs = _mm512_maddubs_epi16(digit_values, pair_weights);
            const __m512i fours = _mm512_madd_epi16(pairs, four_weights);
            four_halves[half] = fours;
        }
        // Each grade's two numbers of 4 digits, as 16 bits, made one; in
        // each 128 bits two grades of the first half, then two of the
        // second.
        const __m512i mixed = _mm512_madd_epi16(_mm512_packus_epi32(four_halves[0], four_halves[1]),
                                                _mm512_set1_epi32(0x00012710));
        const __m512i grades16 = _mm512_permutexvar_epi32(
            _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15), mixed);
        _mm512_storeu_si512(r.hundredths, grades16);
        // The homework grades: fields 2 to fields - 1.
        const auto homework = static_cast<__mmask16>(((1U << fields) - 1) & ~3U);
        r.name = std::string_view(p, name_size);
        r.homework_count = fields - 2;
        r.lowest_homework = _mm512_mask_reduce_min_epu32(homework, grades16);
        ++n;
        p += size + 1;
    }
    end = p;
    return n;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#else

std::size_t read_avx512(const Buffered& text, Plain_record*, std::size_t, const char*& end)
{
    end = text.next;
    return 0;
}

#endif

}  // namespace fails::plain_internal

// SPDX-License-Identifier: MIT
// The AVX2 kernel: a plain record of up to 64 bytes at a time, its bytes
// told apart by two halves of 32, its grades read eight at a time from the
// 8 bytes about each one's point (or end, where it has none).

#include "plain/kernels.h"

#if defined(FAILS_X86_SIMD)
#include <immintrin.h>

#include "characters.h"
#endif

namespace fails::plain_internal {

#if defined(FAILS_X86_SIMD)

namespace {

// The 8 bytes that hold each of 4 grades of the record at p, from 5
// before its anchor (the next of anchors, taken off) to 2 after it: its 5
// whole places, its point or end, its 2 decimals; each grade a 64-bit
// lane, in the grades' order.
FAILS_TARGET_AVX2 inline __m256i avx2_grade_texts(const char* p, std::uint64_t& anchors)
{
    const char* at[4];
    for (auto& a : at) {
        // Past the grades the anchor is 64: the lane, not used, reads past
        // the record, in the block.
        a = p + _tzcnt_u64(anchors) - 5;
        anchors = _blsr_u64(anchors);
    }
    const auto pair = [](const char* low, const char* high) FAILS_TARGET_AVX2 {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(low)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(high)));
    };
    return _mm256_set_m128i(pair(at[2], at[3]), pair(at[0], at[1]));
}

// The hundredths of the 4 grades of avx2_grade_texts as two numbers in
// each lane: 1000 times the first and the second are the grade. A
// grade's whole digits are those after the last byte before its anchor
// that is no digit (a space, or what ends the grade before it); its
// decimals, the digits after its point.
FAILS_TARGET_AVX2 inline __m256i avx2_grade_halves(__m256i text)
{
    const __m256i whole_places = _mm256_set1_epi64x(0x000000FFFFFFFFFFLL);
    const __m256i d = _mm256_sub_epi8(text, _mm256_set1_epi8('0'));
    const __m256i digits = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
    // Each whole place at or before one that holds no digit is dropped:
    // the place before the anchor holds one, so the last that holds none
    // is at most 3 places after the first.
    __m256i dropped = _mm256_andnot_si256(digits, whole_places);
    dropped = _mm256_or_si256(dropped, _mm256_srli_epi64(dropped, 8));
    dropped = _mm256_or_si256(dropped, _mm256_srli_epi64(dropped, 16));
    // Each lane's anchor, its place 5, in its two decimal places, and
    // nothing in the others: whether the grade has a point.
    const __m256i anchor_twice =
        _mm256_shuffle_epi8(text,
                            _mm256_set_epi64x(static_cast<long long>(0x0D0D808080808080ULL),
                                              static_cast<long long>(0x0505808080808080ULL),
                                              static_cast<long long>(0x0D0D808080808080ULL),
                                              static_cast<long long>(0x0505808080808080ULL)));
    const __m256i after_point = _mm256_cmpeq_epi8(anchor_twice, _mm256_set1_epi8('.'));
    const __m256i keep = _mm256_or_si256(_mm256_andnot_si256(dropped, whole_places),
                                         _mm256_and_si256(after_point, digits));
    const __m256i values = _mm256_and_si256(d, keep);
    // Places 10^6 to 10^3 in the first number, 10^2 to 10^0 in the second.
    const __m256i pairs = _mm256_maddubs_epi16(
        values, _mm256_set1_epi64x(static_cast<long long>(0x010A0001010A010AULL)));
    return _mm256_madd_epi16(pairs, _mm256_set1_epi64x(0x0001006400010064LL));
}

// The 8 grades of avx2_grade_texts read twice from p, the next 8 of
// anchors (taken off), each made one number in hundredths, in order.
FAILS_TARGET_AVX2 inline __m256i avx2_eight_grades(const char* p, std::uint64_t& anchors)
{
    const __m256i first = avx2_grade_halves(avx2_grade_texts(p, anchors));
    const __m256i second = avx2_grade_halves(avx2_grade_texts(p, anchors));
    return _mm256_permutevar8x32_epi32(
        _mm256_madd_epi16(_mm256_packus_epi32(first, second), _mm256_set1_epi32(0x000103E8)),
        _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
}

// The least of the 8 grades of eight whose slots, from first on, lie
// among a record's homework grades: slots 2 to fields - 1.
FAILS_TARGET_AVX2 inline std::uint32_t avx2_least_homework(__m256i eight, unsigned first,
                                                           unsigned fields)
{
    const __m256i slot = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)),
                                          _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i other =
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(2), slot),
                        _mm256_cmpgt_epi32(slot, _mm256_set1_epi32(static_cast<int>(fields) - 1)));
    const __m256i least = _mm256_or_si256(eight, other);
    __m128i low = _mm_min_epu32(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
    low = _mm_min_epu32(low, _mm_shuffle_epi32(low, 0x4E));
    low = _mm_min_epu32(low, _mm_shuffle_epi32(low, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(low));
}

}  // namespace

FAILS_TARGET_AVX2 std::size_t read_avx2(const Buffered& text, Plain_record* out, std::size_t max,
                                        const char*& end)
{
    const char* p = text.next;
    const char* const e = text.end;
    std::size_t n = 0;
    // A record's grades are read from 5 bytes before each anchor, which
    // may lie before the record's start.
    if (p - text.begin < 8)
        max = 0;
    // The records of more than 8 grades, whose last grades are read after
    // a run of records: a branch on each record's count, which the
    // processor cannot foresee, costs more than reading them.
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
            for (int half = 0; half < 2; ++half) {
                const __m256i b = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(p + std::ptrdiff_t{32} * half));
                const auto mask = [](__m256i v) FAILS_TARGET_AVX2 {
                    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))};
                };
                // The digits, moved to the 10 least signed bytes.
                const __m256i d = _mm256_add_epi8(b, _mm256_set1_epi8(128 - '0'));
                const int shift = 32 * half;
                m.feeds |= mask(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\n'))) << shift;
                m.spaces |= mask(_mm256_cmpeq_epi8(b, _mm256_set1_epi8(' '))) << shift;
                m.digits |= mask(_mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 10), d)) << shift;
                m.points |= mask(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('.'))) << shift;
                m.low |= (~mask(_mm256_cmpeq_epi8(_mm256_max_epu8(b, _mm256_set1_epi8('!')), b)) &
                          0xFFFFFFFFU)
                         << shift;
            }
            const Record_shape r = record_shape(m);
            const char next = p[r.size + 1];
            if (!r.plain || r.six_whole || is_space(next) || may_begin_numeral(next))
                break;
            Plain_record& out_r = out[n];
            std::uint64_t anchors = r.anchors;
            // The midterm, the final and six homework grades.
            const __m256i eight = avx2_eight_grades(p, anchors);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out_r.hundredths), eight);
            out_r.name = std::string_view(p, r.name_size);
            out_r.homework_count = r.fields - 2;
            out_r.lowest_homework = avx2_least_homework(eight, 0, r.fields);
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
            const __m256i eight = avx2_eight_grades(start, later_anchors[i]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out_r.hundredths + 8), eight);
            const std::uint32_t least =
                avx2_least_homework(eight, 8, static_cast<unsigned>(out_r.homework_count) + 2);
            out_r.lowest_homework = least < out_r.lowest_homework ? least : out_r.lowest_homework;
        }
    }
    end = p;
    return n;
}

#else

std::size_t read_avx2(const Buffered& text, Plain_record*, std::size_t, const char*& end)
{
    end = text.next;
    return 0;
}

#endif

}  // namespace fails::plain_internal

// SPDX-License-Identifier: MIT
// The reader: a class file's records, the plain ones read where they lie,
// 64 bytes at a time where the processor can or a byte at a time, the
// others in place or field by field.

#include "reader.h"

#include <cstring>
#include <iterator>

#include "characters.h"
#include "scanner.h"

// The vector instructions of x86-64, where the compiler can aim single
// functions at them: the program stays one for every x86-64 processor,
// and chooses, as it starts, the widest way that this one has. The build
// caps it (FAILS_SIMD: 2 AVX-512, 1 AVX2, 0 none). MinGW's GCC keeps
// 32-byte values on a stack that Windows aligns to 16 bytes only, so
// Windows reads a byte at a time.
#if !defined(FAILS_SIMD)
#define FAILS_SIMD 2
#endif
#if FAILS_SIMD > 0 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&          \
    !defined(_WIN32)
#define FAILS_X86_SIMD 1
#include <immintrin.h>
#define FAILS_TARGET_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
#define FAILS_TARGET_AVX512                                                                        \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2,"        \
                          "popcnt,lzcnt")))
#endif

namespace fails {

namespace {

// The words of the plain path: 8 bytes at once, each test a few
// operations on all of them, in place of a loop over the bytes.
const std::uint64_t ones = 0x0101010101010101U;
const std::uint64_t highs = 0x8080808080808080U;

// The 8 bytes at p as a number whose lowest byte is p[0], on either byte
// order (compilers make it one load).
std::uint64_t load_word(const char* p)
{
    unsigned char b[8];
    std::memcpy(b, p, sizeof b);
    return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
           std::uint64_t{b[3]} << 24 | std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40 |
           std::uint64_t{b[6]} << 48 | std::uint64_t{b[7]} << 56;
}

// The high bit of each byte of w that is below c (1 to 128); the masks
// keep a carry or a borrow from crossing into the next byte.
std::uint64_t bytes_below(std::uint64_t w, unsigned c)
{
    return ~(((w & ~highs) + ones * (0x80U - c)) | w) & highs;
}

// The index of the lowest byte of m, a mask of high bits, that is set; 0
// for no byte.
int lowest_byte(std::uint64_t m)
{
    // The lowest bit alone, moved to its byte's low bit, times a number
    // whose byte 7 - k is k, holds that k in its top byte.
    const std::uint64_t lowest = (m & (~m + 1)) >> 7;
    return static_cast<int>((lowest * 0x0001020304050607U) >> 56);
}

// Reads at q the digits of a number of 1 to most digits (at most 6):
// stores it in v and returns the address after it; returns nullptr where
// no such number is there. Reads up to most + 2 bytes.
FAILS_ALWAYS_INLINE const unsigned char* plain_digits(const unsigned char* q, int most,
                                                      std::uint32_t& v)
{
    // Grades mostly have 2 digits: those are read with no loop.
    const unsigned d0 = q[0] - 48U, d1 = q[1] - 48U;
    if (d0 > 9)
        return nullptr;
    if (d1 > 9) {
        v = d0;
        return q + 1;
    }
    v = d0 * 10 + d1;
    unsigned d = q[2] - 48U;
    if (d > 9)
        return q + 2;
    int n = 2;
    for (; n <= most && d <= 9; d = q[++n] - 48U)
        v = v * 10 + d;
    return n > most ? nullptr : q + n;
}

// Reads a whole record, a name, two grades and a list of grades up to the
// first text that is no grade, where it lies in the characters is has
// buffered, with the effect of read_name, read_grade twice and the list's
// read_grade calls that end in a failure and a cleared state. Returns true
// when it has done so; returns false, having consumed nothing, where the
// record does not lie whole in the buffer, or is not plain (a grade that is
// unreadable, long or has an exponent), or is is not good: the general
// reading must then read it. Adds to line the line ends read, sets
// name_line to the line on which the name begins, and glued to whether the
// text after the list begins right where its last homework grade ends.
bool read_record_in_place(std::istream& is, std::string& name, double& midterm, double& final,
                          std::vector<double>& hw, std::uint64_t& line, std::uint64_t& name_line,
                          bool& glued)
{
    // Most records lie whole in the buffer's block, and reading one field
    // at a time through the stream costs more than the fields themselves:
    // the record is read here in one go, and the buffer advanced once.
    if (!is.good())
        return false;
    std::streambuf& sb = *is.rdbuf();
    const char* const start = Get_area::next(sb);
    const char* const e = Get_area::end(sb);
    std::uint64_t lines = 0;
    const char* p = name_in_place(start, e, name, lines);
    if (p == nullptr)
        return false;
    const std::uint64_t before_name = lines;
    for (double* grade : {&midterm, &final}) {
        const In_place d = numeral_in_place(p, e, *grade, lines);
        if (d.end == nullptr || d.state != std::ios_base::goodbit)
            return false;
        p = d.end;
    }
    hw.clear();
    for (;;) {
        double x;
        const In_place d = numeral_in_place(p, e, x, lines);
        if (d.end == nullptr)
            return false;
        glued = !hw.empty() && d.end == p;
        p = d.end;
        if (d.state != std::ios_base::goodbit)
            break;
        hw.push_back(x);
    }
    take_buffered(is, static_cast<std::size_t>(p - start));
    name_line = line + before_name;
    line += lines;
    return true;
}

// Whether the next character of is begins a text that no read of a grade
// takes any of: none that is whitespace or may begin a numeral.
bool next_is_glued(std::istream& is)
{
    const int c = is.rdbuf()->sgetc();
    if (c == std::char_traits<char>::eof())
        return false;
    const char ch = std::char_traits<char>::to_char_type(c);
    return !is_space(ch) && !may_begin_numeral(ch);
}

// Reads a homework list as read_homework does, storing in glued whether the
// text after it begins right where its last grade ends.
std::istream& read_list(std::istream& in, std::vector<double>& hw, std::uint64_t& line, bool& glued)
{
    if (in) {
        hw.clear();
        glued = false;
        double x;
        while (read_grade(in, x, line)) {
            hw.push_back(x);
            glued = next_is_glued(in);
        }
        // The list has no terminator: the failure that ended it, and the end
        // of the input, belong to the next read.
        in.clear();
    }
    return in;
}

// Reads the plain record that starts at start, where [start, e) is what
// the stream has buffered, into r, and returns where it ends (after its
// line feed); returns nullptr where the record is not so plain or lies too
// near e.
const char* plain_record_at(const char* const start, const char* const e, Plain_record& r)
{
    // The name ends at its first byte below '!', which must be a space.
    // Names are mostly of 16 bytes or fewer: both words are looked at
    // without a branch on which holds the end.
    if (e - start < 16)
        return nullptr;
    const std::uint64_t first_below = bytes_below(load_word(start), 0x21);
    const std::uint64_t second_below = bytes_below(load_word(start + 8), 0x21);
    const char* p = first_below != 0 ? start : start + 8;
    std::uint64_t below = first_below != 0 ? first_below : second_below;
    while (below == 0) {
        p += 8;
        if (e - p < 8)
            return nullptr;
        below = bytes_below(load_word(p), 0x21);
    }
    p += lowest_byte(below);
    if (p == start || *p != ' ')
        return nullptr;
    r.name = std::string_view(start, static_cast<std::size_t>(p - start));

    // Every grade is read in one pass over its bytes; the line's end must
    // lie well before the end of the characters read, so that no byte is
    // read past them.
    const unsigned char* q = reinterpret_cast<const unsigned char*>(p) + 1;
    const auto* const end = reinterpret_cast<const unsigned char*>(e);
    const std::size_t most = 2 + plain_homework_max;
    std::size_t n = 0;
    std::uint32_t low = UINT32_MAX;
    for (;;) {
        if (end - q < 16 || n == most)
            return nullptr;
        std::uint32_t v;
        q = plain_digits(q, 6, v);
        if (q == nullptr)
            return nullptr;
        unsigned char c = *q++;
        if (c != '.') {
            v *= 100;
        } else {
            std::uint32_t f;
            const unsigned char* const decimals = q;
            q = plain_digits(decimals, 2, f);
            if (q == nullptr)
                return nullptr;
            v = v * 100 + (q - decimals == 1 ? 10 * f : f);
            c = *q++;
        }
        // The lowest homework grade, which decides most records, is kept
        // on the way.
        low = n >= 2 && v < low ? v : low;
        r.hundredths[n++] = v;
        if (c == ' ')
            continue;
        if (c == '\n' && n >= 3)
            break;
        return nullptr;
    }
    p = reinterpret_cast<const char*>(q) - 1;
    // The list ends where the next name begins, which is no numeral; the
    // test of room before the last grade leaves that byte in the block.
    if (is_space(p[1]) || may_begin_numeral(p[1]))
        return nullptr;
    r.homework_count = n - 2;
    r.lowest_homework = low;
    return p + 1;
}

#if defined(FAILS_X86_SIMD)
// The bytes of up to 64 of a block, from p, as bits, byte i the bit i:
// its line feeds, spaces, digits, points and bytes below '!'.
struct Byte_marks {
    std::uint64_t feeds, spaces, digits, points, low;
};

// What the marks of the 64 bytes at a record's start show of it: its
// size up to its line feed, its name's, its grades' count, their
// anchors (each grade's point, or its end where it has none) and starts;
// and whether it is plain (but for the byte after it), with at most 16
// grades. Bit work alone: no branch on the record.
struct Record_shape {
    unsigned size, name_size, fields;
    std::uint64_t anchors, starts;
    bool plain;
    // Whether a grade has 6 whole digits.
    bool six_whole;
};

inline Record_shape record_shape(const Byte_marks& m)
{
    Record_shape r{};
    r.size = static_cast<unsigned>(__builtin_ctzll(m.feeds | std::uint64_t{1} << 63));
    const std::uint64_t record = (std::uint64_t{1} << r.size) - 1;
    const std::uint64_t spaces = m.spaces & record, digits = m.digits & record;
    const std::uint64_t points = m.points & record, low = m.low & record;
    r.name_size = static_cast<unsigned>(__builtin_ctzll(spaces | std::uint64_t{1} << 63));
    // The grades: every byte after the name's space up to the line feed.
    const std::uint64_t grades = record & ~((std::uint64_t{2} << r.name_size) - 1);
    const std::uint64_t ends = (spaces & grades) | std::uint64_t{1} << r.size;
    r.starts = grades & ~spaces & spaces << 1;
    const std::uint64_t after_point = points << 2;
    std::uint64_t bad = (low & ~spaces) | (grades & ~(digits | points | spaces)) |
                        (spaces & spaces >> 1) | (spaces >> ((r.size - 1) & 63) & 1) |
                        (points & r.starts) | (points << 1 & ~digits) |
                        (after_point & ~(digits | ends)) | ((after_point & digits) << 1 & ~ends);
    // No more than 6 digits before a point.
    const std::uint64_t run = digits & grades;
    const std::uint64_t two = run & run >> 1, four = two & two >> 2;
    const std::uint64_t six = four & two >> 4;
    bad |= six & run >> 6;
    r.six_whole = six != 0;
    r.fields = static_cast<unsigned>(__builtin_popcountll(r.starts));
    r.anchors = points | (ends & ~(ends & (after_point | points << 3)));
    r.plain = m.feeds != 0 && bad == 0 && r.name_size != 0 && r.name_size < r.size &&
              r.fields >= 3 && r.fields <= 16;
    return r;
}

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
    const __m256i decimal_places =
        _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ULL));
    const __m256i d = _mm256_sub_epi8(text, _mm256_set1_epi8('0'));
    const __m256i digits = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
    // Each whole place at or before one that holds no digit is dropped:
    // the place before the anchor holds one, so the last that holds none
    // is at most 3 places after the first.
    __m256i dropped = _mm256_andnot_si256(digits, whole_places);
    dropped = _mm256_or_si256(dropped, _mm256_srli_epi64(dropped, 8));
    dropped = _mm256_or_si256(dropped, _mm256_srli_epi64(dropped, 16));
    const __m256i point = _mm256_cmpeq_epi8(text, _mm256_set1_epi8('.'));
    const __m256i after_point =
        _mm256_or_si256(_mm256_slli_epi64(point, 8), _mm256_slli_epi64(point, 16));
    const __m256i keep =
        _mm256_or_si256(_mm256_andnot_si256(dropped, whole_places),
                        _mm256_and_si256(_mm256_and_si256(after_point, digits), decimal_places));
    const __m256i values = _mm256_and_si256(d, keep);
    // Places 10^6 to 10^3 in the first number, 10^2 to 10^0 in the second.
    const __m256i pairs = _mm256_maddubs_epi16(
        values, _mm256_set1_epi64x(static_cast<long long>(0x010A0001010A010AULL)));
    return _mm256_madd_epi16(pairs, _mm256_set1_epi64x(0x0001006400010064LL));
}

// Reads plain records as plain_records_one_by_one does, a record of up to
// 64 bytes at a time: its bytes told apart at once, its grades read eight
// at a time from the 8 bytes about each one's point (or end, where it has
// none). A record that holds more than 16 grades, or a grade of 6 whole
// digits, or is not plain, stops it; so does one that begins fewer than 8
// bytes into the characters buffered, whose grades are read from before
// it.
FAILS_TARGET_AVX2 std::size_t plain_records_avx2(const char* p, const char* e, Plain_record* out,
                                                 std::size_t max, const char*& end)
{
    std::size_t n = 0;
    // A record's 64 bytes, and the 8 about an anchor past them, lie in
    // the block.
    while (n < max && e - p > 80) {
        Byte_marks m{};
        for (int half = 0; half < 2; ++half) {
            const __m256i b =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + std::ptrdiff_t{32} * half));
            const auto mask = [](__m256i v) FAILS_TARGET_AVX2 {
                return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))};
            };
            const __m256i d = _mm256_sub_epi8(b, _mm256_set1_epi8('0'));
            const int shift = 32 * half;
            m.feeds |= mask(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\n'))) << shift;
            m.spaces |= mask(_mm256_cmpeq_epi8(b, _mm256_set1_epi8(' '))) << shift;
            m.digits |= mask(_mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d))
                        << shift;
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
        __m256i least = _mm256_set1_epi32(-1);
        const __m256i last = _mm256_set1_epi32(static_cast<int>(r.fields) - 1);
        // Eight grades at a time: the midterm, the final and six homework
        // grades first, then eight homework grades.
        for (unsigned k = 0; k < r.fields; k += 8) {
            const __m256i first = avx2_grade_halves(avx2_grade_texts(p, anchors));
            const __m256i second = avx2_grade_halves(avx2_grade_texts(p, anchors));
            // The 8 grades, each half of each made one number, in order.
            const __m256i eight =
                _mm256_permutevar8x32_epi32(_mm256_madd_epi16(_mm256_packus_epi32(first, second),
                                                              _mm256_set1_epi32(0x000103E8)),
                                            _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out_r.hundredths + k), eight);
            // The homework grades among them, the others made the most.
            const __m256i slot = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(k)),
                                                  _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            const __m256i other = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(2), slot),
                                                  _mm256_cmpgt_epi32(slot, last));
            least = _mm256_min_epu32(least, _mm256_or_si256(eight, other));
        }
        __m128i low =
            _mm_min_epu32(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
        low = _mm_min_epu32(low, _mm_shuffle_epi32(low, 0x4E));
        low = _mm_min_epu32(low, _mm_shuffle_epi32(low, 0xB1));
        const auto lowest = static_cast<std::uint32_t>(_mm_cvtsi128_si32(low));
        out_r.name = std::string_view(p, r.name_size);
        out_r.homework_count = r.fields - 2;
        out_r.lowest_homework = lowest;
        ++n;
        p += r.size + 1;
    }
    end = p;
    return n;
}

// GCC 12's own AVX-512 intrinsics start from values it calls undefined,
// and warn of them where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Reads plain records as plain_records_one_by_one does, a record of up to
// 64 bytes at a time, with no branch on what it holds: its bytes are told
// apart at once, and its grades, up to 16, each aligned on its point (or
// on its end, where it has none) and read 8 at a time. A record that
// holds more, or is not plain, stops it.
FAILS_TARGET_AVX512 std::size_t plain_records_avx512(const char* p, const char* e,
                                                     Plain_record* out, std::size_t max,
                                                     const char*& end)
{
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
    // The lane of each byte, for the fields 0 to 7 and 8 to 15.
    const __m512i lanes_low = _mm512_set_epi64(0x0707070707070707LL,
                                               0x0606060606060606LL,
                                               0x0505050505050505LL,
                                               0x0404040404040404LL,
                                               0x0303030303030303LL,
                                               0x0202020202020202LL,
                                               0x0101010101010101LL,
                                               0);
    const __m512i lanes_high = _mm512_add_epi8(lanes_low, _mm512_set1_epi8(8));
    const __m512i pair_weights = _mm512_set1_epi16(0x010A);      // 10, 1
    const __m512i four_weights = _mm512_set1_epi32(0x00010064);  // 100, 1
    const __mmask64 whole_bytes = 0x3F3F3F3F3F3F3F3FULL;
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
        const __m512i anchor_at = _mm512_maskz_compress_epi8(anchors, iota);
        const __m512i start_at = _mm512_maskz_compress_epi8(starts, iota);
        Plain_record& r = out[n];
        __m512i four_halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m512i lanes = half == 0 ? lanes_low : lanes_high;
            const __m512i anchor = _mm512_permutexvar_epi8(lanes, anchor_at);
            const __m512i first = _mm512_permutexvar_epi8(lanes, start_at);
            const __m512i at = _mm512_add_epi8(anchor, offsets);
            const __m512i bytes = _mm512_permutexvar_epi8(at, x);
            const __m512i d = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
            const __mmask64 is_point =
                _mm512_cmpeq_epi8_mask(_mm512_permutexvar_epi8(anchor, x), _mm512_set1_epi8('.'));
            const __mmask64 keep =
                (_mm512_cmpge_epi8_mask(at, first) & whole_bytes) |
                (is_point & ~whole_bytes & _mm512_cmplt_epu8_mask(d, _mm512_set1_epi8(10)));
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
#endif

// Reads into out[0, n) the plain records that follow one another from p,
// where [p, e) is what the stream has buffered, up to max of them, one at
// a time; returns n, and sets end to where the last ends.
std::size_t plain_records_one_by_one(const char* p, const char* e, Plain_record* out,
                                     std::size_t max, const char*& end)
{
    std::size_t n = 0;
    end = p;
    for (const char* q; n < max && (q = plain_record_at(end, e, out[n])) != nullptr; ++n)
        end = q;
    return n;
}

}  // namespace

Simd best_simd()
{
#if defined(FAILS_X86_SIMD)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
                      __builtin_cpu_supports("popcnt");
    if (FAILS_SIMD >= 2 && avx2 && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512vbmi2"))
        return Simd::avx512;
    if (avx2)
        return Simd::avx2;
#endif
    return Simd::none;
}

std::size_t read_plain_records(std::istream& is, Plain_records& batch, std::uint64_t& line,
                               Simd simd)
{
    // Class files are mostly such records: read here, where they lie,
    // they cost a small part of what the general reading costs, which
    // serves every other text.
    batch.count = 0;
    if (!is.good())
        return 0;
    std::streambuf& sb = *is.rdbuf();
    const char* const start = Get_area::next(sb);
    const char* const e = Get_area::end(sb);
    const char* end = start;
    const std::size_t max = std::size(batch.records);
    std::size_t n = 0;
    switch (simd) {
#if defined(FAILS_X86_SIMD)
    case Simd::avx512:
        n = plain_records_avx512(start, e, batch.records, max, end);
        break;
    case Simd::avx2:
        // Its grades are read from 5 bytes before each: the first record
        // of the characters buffered is read a byte at a time.
        if (start - Get_area::begin(sb) < 8 &&
            plain_records_one_by_one(start, e, batch.records, 1, end) == 1)
            n = 1;
        if (end - Get_area::begin(sb) >= 8)
            n += plain_records_avx2(end, e, batch.records + n, max - n, end);
        break;
#endif
    default:
        n = plain_records_one_by_one(start, e, batch.records, max, end);
        break;
    }
    // What the wide ways leave near the end of the buffer, the narrow one
    // may still take.
    if (n == 0)
        n = plain_records_one_by_one(start, e, batch.records, max, end);
    if (n == 0)
        return 0;
    take_buffered(is, static_cast<std::size_t>(end - start));
    line += n;
    batch.count = n;
    return n;
}

std::istream& read_record(std::istream& is, Student_info& s, Text_position& at)
{
    // Whether the text that the last record left begins right where its
    // grades end: known only until another line is read.
    const bool name_glued = at.glued_line == at.line;
    bool glued = false;
    if (read_record_in_place(
            is, s.name, s.midterm, s.final, s.homework, at.line, at.record_line, glued)) {
        at.glued_line = glued ? at.line : 0;
        return is;
    }
    read_name(is, s.name, at.line);
    // A name holds no line end, so the record begins on the line reached.
    at.record_line = at.line;
    at.name_after_digit = name_glued;
    at.midterm_read = !read_grade(is, s.midterm, at.line).fail();
    const bool final_glued = at.midterm_read && next_is_glued(is);
    read_grade(is, s.final, at.line);
    at.stopped_after_digit = final_glued && is.fail();
    read_list(is, s.homework, at.line, glued);
    at.glued_line = glued ? at.line : 0;
    return is;
}

std::istream& read_homework(std::istream& in, std::vector<double>& hw, std::uint64_t& line)
{
    bool glued;
    return read_list(in, hw, line, glued);
}

Next read_next(std::istream& is, Plain_records& plain, Student_info& s, Text_position& at,
               Simd simd)
{
    // Most records are plain: they are read where they lie, many at once,
    // and only a failing student's name is ever copied.
    if (read_plain_records(is, plain, at.line, simd) != 0)
        return Next::plain;
    // A failed read leaves the name empty only when nothing but whitespace
    // was left; otherwise it names the unreadable record.
    s.name.clear();
    return read_record(is, s, at) ? Next::record : Next::none;
}

}  // namespace fails

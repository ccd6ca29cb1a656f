// SPDX-License-Identifier: MIT
#ifndef FAILS_PLAIN_KERNELS_H
#define FAILS_PLAIN_KERNELS_H

// The reader's kernels: each reads the plain records that follow one
// another in a stream's buffered characters, at one level of the
// processor's instructions (a byte at a time, AVX2, AVX-512, WebAssembly's
// SIMD128), over the
// shape of a record that the wide ones share; and, with AVX2 or AVX-512,
// find the middle pair of a record's homework grades. The reader alone
// calls them (read_plain_records, middle_pair_at), and the tests, each
// against the plain way.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "bits.h"
#include "plain_record.h"

#if !defined(FAILS_SIMD)
#error "FAILS_SIMD, the widest level the program reads at, is set by the build (CMakeLists.txt)"
#endif

// Where the compiler can aim single functions at the vector instructions
// of x86-64, the program stays one for every x86-64 processor and chooses,
// as it starts, the widest level this one has (best_simd, which asks for
// every feature the targets below name). MinGW's GCC keeps 32-byte values
// on a stack that Windows aligns to 16 bytes only, so Windows reads a byte
// at a time.
#if FAILS_SIMD > 0 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&          \
    !defined(_WIN32)
#define FAILS_X86_SIMD 1
#define FAILS_TARGET_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
#define FAILS_TARGET_AVX512                                                                        \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2,"        \
                          "popcnt")))
#endif

namespace fails::plain_internal {

// The characters a stream has buffered, [begin, end), of which the
// kernel's reading starts at next.
struct Buffered {
    const char* begin;
    const char* next;
    const char* end;
};

// Reads into out[0, n) the plain records (plain_record.h) that follow one
// another from text.next, up to max of them, and returns n, with end set
// to where the last ends (text.next for none). Reads no byte outside
// [text.next, text.end), and so leaves a record whose last grade begins
// less than 16 bytes before text.end.
std::size_t read_by_byte(const Buffered& text, Plain_record* out, std::size_t max,
                         const char*& end);

// Reads as read_by_byte does, but only records of at most 64 bytes with at
// most 16 grades, none of 6 whole digits, with AVX2: stops at any other.
// May read from 8 bytes before text.next to 80 bytes past a record's
// start, and so takes nothing where text.next lies less than 8 bytes after
// text.begin, nor a record less than 81 bytes before text.end. Where the
// build has no AVX2, takes nothing; the processor must have every feature
// of FAILS_TARGET_AVX2.
std::size_t read_avx2(const Buffered& text, Plain_record* out, std::size_t max, const char*& end);

// Reads as read_by_byte does, but only records of at most 64 bytes with at
// most 16 grades, with AVX-512: stops at any other. Reads no byte before
// text.next, and up to 64 bytes past a record's start, and so takes no
// record less than 65 bytes before text.end. Where the build has no
// AVX-512, takes nothing; the processor must have every feature of
// FAILS_TARGET_AVX512.
std::size_t read_avx512(const Buffered& text, Plain_record* out, std::size_t max, const char*& end);

// Reads as read_avx2 does (its records, the bytes it may read), with
// WebAssembly's SIMD128. Where the build has no SIMD128 (-msimd128),
// takes nothing.
std::size_t read_simd128(const Buffered& text, Plain_record* out, std::size_t max,
                         const char*& end);

// Each returns middle_pair(v, n), the two middle values of the n values at
// v (1 or more), with AVX2, with AVX-512 or with SIMD128 for up to 16 of
// them; where the build has no such level, each is middle_pair. The
// processor must have every feature of the level's target. The SIMD128 one
// reads the 16 values at v however few the list holds, as a plain record's
// homework grades have room for (plain_homework_max).
std::pair<std::uint32_t, std::uint32_t> middle_pair_avx2(const std::uint32_t* v, std::size_t n);
std::pair<std::uint32_t, std::uint32_t> middle_pair_avx512(const std::uint32_t* v, std::size_t n);
std::pair<std::uint32_t, std::uint32_t> middle_pair_simd128(const std::uint32_t* v, std::size_t n);

// The bytes of up to 64 of a block, from a record's start, as bits, byte i
// the bit i: its line feeds, spaces, digits, points and bytes below '!'.
struct Byte_marks {
    std::uint64_t feeds, spaces, digits, points, low;
};

// What the marks of the 64 bytes at a record's start show of it: its size
// up to its line feed, its name's, its grades' count, their anchors (each
// grade's point, or its end where it has none) and starts; whether it is
// plain (but for the byte after it) with at most 16 grades; and whether a
// grade has 6 whole digits.
struct Record_shape {
    unsigned size, name_size, fields;
    std::uint64_t anchors, starts;
    bool plain;
    bool six_whole;
};

// Returns the shape of the record whose 64 bytes have the marks m: plain
// exactly where its 64 bytes hold a line feed and, before it, a plain
// record of 3 to 16 fields (as read_by_byte takes, but for the byte after
// it), with no branch on the record.
inline Record_shape record_shape(const Byte_marks& m)
{
    Record_shape r{};
    const std::uint64_t top = std::uint64_t{1} << 63;
    r.size = lowest_bit(m.feeds | top);
    const std::uint64_t record = (std::uint64_t{1} << r.size) - 1;
    const std::uint64_t spaces = m.spaces & record, digits = m.digits & record;
    const std::uint64_t points = m.points & record, low = m.low & record;
    r.name_size = lowest_bit(spaces | top);
    // The grades: every byte after the name's space up to the line feed.
    const std::uint64_t grades = record & ~((std::uint64_t{2} << r.name_size) - 1);
    const std::uint64_t ends = (spaces & grades) | std::uint64_t{1} << r.size;
    r.starts = grades & ~spaces & spaces << 1;
    const std::uint64_t after_point = points << 2;
    const std::uint64_t run = digits & grades;
    const std::uint64_t two = run & run >> 1, four = two & two >> 2;
    const std::uint64_t six = four & two >> 4;
    // Each clause a way a record fails to be plain.
    const std::uint64_t bad =
        // A tab, a carriage return or a control byte: only single spaces
        // separate the fields, and a name holds none of them.
        (low & ~spaces) |
        // A grade's byte that is no digit, point or space: a sign, an
        // exponent, a letter, a byte just past the digits.
        (grades & ~(digits | points | spaces)) |
        // Two spaces in a row: an empty field, which >> skips.
        (spaces & spaces >> 1) |
        // A space before the line feed: the last field is empty.
        (spaces >> ((r.size - 1) & 63) & 1) |
        // A point that begins a grade: no whole digit before it.
        (points & r.starts) |
        // A point and no digit after it: no decimal, or a second point.
        (points << 1 & ~digits) |
        // Two places after a point, neither a digit nor the grade's end:
        // a second point.
        (after_point & ~(digits | ends)) |
        // A second decimal and no end after it: a third decimal.
        ((after_point & digits) << 1 & ~ends) |
        // A seventh digit in a row: more than 6 whole digits.
        (six & run >> 6);
    r.six_whole = six != 0;
    r.fields = bit_count(r.starts);
    r.anchors = points | (ends & ~(ends & (after_point | points << 3)));
    // A line feed in the 64 bytes; a name before the first space, and
    // grades after it; the midterm, the final and 1 to 14 homework grades.
    r.plain = m.feeds != 0 && bad == 0 && r.name_size != 0 && r.name_size < r.size &&
              r.fields >= 3 && r.fields <= 16;
    return r;
}

}  // namespace fails::plain_internal

#endif

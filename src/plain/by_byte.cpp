// SPDX-License-Identifier: MIT
// The byte-at-a-time kernel: a plain record read in one pass over its
// bytes, 8 at a time where a field's end is looked for. Every platform has
// it, and the wide kernels leave to it what they do not take.

#include <cstring>

#include "attributes.h"
#include "characters.h"
#include "plain/kernels.h"

namespace fails::plain_internal {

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

}  // namespace

std::size_t read_by_byte(const Buffered& text, Plain_record* out, std::size_t max, const char*& end)
{
    std::size_t n = 0;
    end = text.next;
    for (const char* q; n < max && (q = plain_record_at(end, text.end, out[n])) != nullptr; ++n)
        end = q;
    return n;
}

}  // namespace fails::plain_internal

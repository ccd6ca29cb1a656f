// SPDX-License-Identifier: MIT
// The order of the report's lines: a radix sort on their keys.

#include "line_sort.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace fails {

using namespace report_internal;

namespace {

// The order of lines: by the key, which decides almost every comparison
// without a look at the names. Where it ties and a name fits in it, that
// name is a prefix of the other, so the shorter comes first. Equal names
// have equal sizes, so both fit or neither does, and where tells their
// order of input: the same order from every library, at no cost in memory.
struct Line_order {
    const char* names;

    bool operator()(const Report_line& a, const Report_line& b) const
    {
        if (a.key[0] != b.key[0])
            return a.key[0] < b.key[0];
        if (a.key[1] != b.key[1])
            return a.key[1] < b.key[1];
        const std::size_t a_size = name_size(a, names);
        const std::size_t b_size = name_size(b, names);
        if (a_size != b_size && (!is_long(a) || !is_long(b)))
            return a_size < b_size;
        if (is_long(a)) {
            const int c = std::memcmp(names + long_name_at(a) + inline_size,
                                      names + long_name_at(b) + inline_size,
                                      std::min(a_size, b_size) - inline_size);
            if (c != 0 || a_size != b_size)
                return c != 0 ? c < 0 : a_size < b_size;
        }
        return a.where < b.where;
    }
};

// Below this many lines a range is sorted by comparisons.
const std::size_t radix_below = 48;

// Ranges of up to this many lines are sorted through room of their size
// (2 MiB at most, and 1 MiB for their tags), larger ones in place.
const std::size_t room_lines = std::size_t{1} << 16;

// Counts into count the lines of [first, first + n) by byte `byte` of
// their keys; returns whether they all share one.
bool count_by(const Report_line* first, std::size_t n, int byte, std::size_t (&count)[256])
{
    std::fill(count, count + 256, std::size_t{0});
    for (std::size_t i = 0; i < n; ++i)
        ++count[key_byte(first[i], byte)];
    return count[key_byte(first[0], byte)] == n;
}

// The bits of a tag that hold a line's place in its range.
const unsigned place_bits = 16;
const std::uint64_t place_mask = (std::uint64_t{1} << place_bits) - 1;
static_assert(room_lines - 1 <= place_mask, "a tag holds the place of every line of a range");

// The bytes of a tag that hold bytes of the key.
const unsigned window_bytes = 6;

// Bytes byte to byte + 5 of the key of l, zeros past its end, as the top
// 48 bits of a number.
std::uint64_t key_window(const Report_line& l, int byte)
{
    const std::uint64_t high = byte < 8 ? l.key[0] : l.key[1];
    const std::uint64_t low = byte < 8 ? l.key[1] : 0;
    const auto shift = static_cast<unsigned>(8 * (byte % 8));
    const std::uint64_t window = shift == 0 ? high : high << shift | low >> (64 - shift);
    return window & ~place_mask;
}

// The tags' bits that hold key bytes, above the place.
const unsigned window_bits = 8 * window_bytes;

// From wide_digits_from lines on, tags are sorted wide_digit_bits at a
// time, in 4 passes in place of 6: below it, 4 sets of 4,096 counts to
// clear and sum cost more than the two passes they save.
const unsigned wide_digit_bits = 12;
const std::size_t wide_digits_from = 4096;

// The counts the widest digits take.
const std::size_t count_room = (window_bits / wide_digit_bits) << wide_digit_bits;

// Sorts the n tags at from by their window bits, digit_bits at a time
// from the lowest, with the n tags at to and count_room counts at counts
// as room; returns where the sorted tags are, from or to. A digit that all
// the tags share takes no pass.
template <unsigned digit_bits>
std::uint64_t* sort_tags(std::uint64_t* from, std::uint64_t* to, std::size_t n,
                         std::uint32_t* counts)
{
    const unsigned digits = window_bits / digit_bits;
    const std::size_t values = std::size_t{1} << digit_bits;
    const std::uint64_t mask = values - 1;
    static_assert(digits * digit_bits == window_bits, "the digits cover the window");
    static_assert(digits * values <= count_room, "the counts fit their room");
    std::fill(counts, counts + digits * values, std::uint32_t{0});
    for (std::size_t i = 0; i < n; ++i)
        for (unsigned d = 0; d < digits; ++d)
            ++counts[d * values + ((from[i] >> (place_bits + digit_bits * d)) & mask)];
    for (unsigned d = 0; d < digits; ++d) {
        const unsigned shift = place_bits + digit_bits * d;
        std::uint32_t* const count = counts + d * values;
        if (count[(from[0] >> shift) & mask] == n)
            continue;
        std::uint32_t at = 0;
        for (std::size_t v = 0; v < values; ++v) {
            const std::uint32_t k = count[v];
            count[v] = at;
            at += k;
        }
        for (std::size_t i = 0; i < n; ++i)
            to[count[(from[i] >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// The room a sort works in: for the lines of the largest range it sorts
// whole (room_lines at most), twice as many tags, and count_room counts.
struct Sort_room {
    Report_line* lines;
    std::uint64_t* tags;
    std::uint32_t* counts;
};

// Sorts the n lines at first (at most room_lines), whose keys agree in
// their bytes before byte, in Line_order, through room. Each line is
// tagged with the next 6 bytes of its key and its place, and the tags are
// sorted a digit at a time from the last: an 8-byte tag moves at a quarter
// of a line's cost, and its passes have no branch on the keys. Lines whose
// windows tie are then ordered by comparison, and every line is moved
// once, to its place.
void sort_window(Report_line* first, std::size_t n, int byte, const Sort_room& room,
                 const Line_order& order)
{
    if (n < radix_below) {
        std::sort(first, first + n, order);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        room.tags[i] = key_window(first[i], byte) | i;
    std::uint64_t* const tags =
        n < wide_digits_from ? sort_tags<8>(room.tags, room.tags + n, n, room.counts)
                             : sort_tags<wide_digit_bits>(room.tags, room.tags + n, n, room.counts);
    const auto line_order = [first, &order](std::uint64_t a, std::uint64_t b) {
        return order(first[a & place_mask], first[b & place_mask]);
    };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && (tags[j] ^ tags[i]) <= place_mask)
            ++j;
        if (j - i > 1)
            std::sort(tags + i, tags + j, line_order);
        i = j;
    }
    for (std::size_t i = 0; i < n; ++i)
        room.lines[i] = first[tags[i] & place_mask];
    std::copy(room.lines, room.lines + n, first);
}

// Sorts [first, last), whose keys agree in their bytes before byte, in
// Line_order, through room. A range too large for the room is put into
// its buckets by one byte in place, each line swapped into the next free
// slot of its bucket until the slot it leaves holds one that belongs
// there; those swaps wait on each other, so buckets that fit in the room
// are sorted through it.
void sort_by_key(Report_line* first, Report_line* last, int byte, const Sort_room& room,
                 const Line_order& order)
{
    const auto n = static_cast<std::size_t>(last - first);
    if (n <= room_lines) {
        sort_window(first, n, byte, room, order);
        return;
    }
    if (byte == key_bytes) {
        std::sort(first, last, order);
        return;
    }
    std::size_t count[256];
    if (count_by(first, n, byte, count)) {
        sort_by_key(first, last, byte + 1, room, order);
        return;
    }
    Report_line* next[256];
    Report_line* end[256];
    Report_line* at = first;
    for (int b = 0; b < 256; ++b) {
        next[b] = at;
        at += count[b];
        end[b] = at;
    }
    for (int b = 0; b < 256; ++b) {
        while (next[b] != end[b]) {
            const unsigned d = key_byte(*next[b], byte);
            if (d == static_cast<unsigned>(b))
                ++next[b];
            else
                std::swap(*next[b], *next[d]++);
        }
    }
    Report_line* bucket = first;
    for (int b = 0; b < 256; ++b) {
        Report_line* const bucket_end = bucket + count[b];
        if (count[b] > 1)
            sort_by_key(bucket, bucket_end, byte + 1, room, order);
        bucket = bucket_end;
    }
}

}  // namespace

void sort_lines(Report& r)
{
    std::size_t largest = 0;
    for (const Grown_array<Report_line>& group : r.lines)
        largest = std::max(largest, group.size());
    if (largest < 2)
        return;
    const std::size_t room_size = std::min(largest, room_lines);
    std::vector<Report_line> lines(room_size);
    std::vector<std::uint64_t> tags(2 * room_size);
    std::vector<std::uint32_t> counts(count_room);
    const Sort_room room{lines.data(), tags.data(), counts.data()};
    const Line_order order{r.names.data()};
    // The lines of a group agree in their first byte.
    for (Grown_array<Report_line>& group : r.lines) {
        Report_line* const first = group.data();
        if (group.size() > 1)
            sort_by_key(first, first + group.size(), 1, room, order);
    }
}

}  // namespace fails

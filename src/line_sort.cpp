// SPDX-License-Identifier: MIT
// The order of the report's lines: a radix sort on their keys.

#include "line_sort.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace fails {

namespace {

// Names of up to this many bytes live in the key alone.
const std::size_t inline_size = key_bytes;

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
// (2 MiB at most), larger ones in place.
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

// Sorts the n lines at from, whose keys agree in their bytes before byte,
// in Line_order, with the n lines at to as room; the sorted lines end at
// from when back, else at to. Each byte of the key deals the lines out to
// their 256 buckets in the room, and each bucket is sorted by the next byte
// with the two places' roles swapped: a comparison sort's mispredicted
// branch for every comparison costs more than a few passes that move each
// line once to where it belongs. Small ranges, and lines whose whole keys
// tie, are sorted by comparison.
void sort_through(Report_line* from, Report_line* to, std::size_t n, int byte, bool back,
                  const Line_order& order)
{
    if (n < radix_below || byte == key_bytes) {
        std::sort(from, from + n, order);
        if (!back)
            std::copy(from, from + n, to);
        return;
    }
    std::size_t count[256];
    if (count_by(from, n, byte, count)) {
        sort_through(from, to, n, byte + 1, back, order);
        return;
    }
    std::size_t next[256];
    std::size_t at = 0;
    for (int b = 0; b < 256; ++b) {
        next[b] = at;
        at += count[b];
    }
    for (std::size_t i = 0; i < n; ++i)
        to[next[key_byte(from[i], byte)]++] = from[i];
    at = 0;
    for (int b = 0; b < 256; ++b) {
        if (count[b] != 0)
            sort_through(to + at, from + at, count[b], byte + 1, !back, order);
        at += count[b];
    }
}

// Sorts [first, last), whose keys agree in their bytes before byte, in
// Line_order, with room for at least room_lines lines or for all of them.
// A range too large for the room is put into its buckets by one byte in
// place, each line swapped into the next free slot of its bucket until the
// slot it leaves holds one that belongs there; those swaps wait on each
// other, so buckets that fit in the room are sorted through it.
void sort_by_key(Report_line* first, Report_line* last, int byte, Report_line* room,
                 const Line_order& order)
{
    const auto n = static_cast<std::size_t>(last - first);
    if (n <= room_lines) {
        sort_through(first, room, n, byte, true, order);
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
    if (r.lines.empty())
        return;
    std::vector<Report_line> room(std::min(r.lines.size(), room_lines));
    Report_line* const first = r.lines.data();
    sort_by_key(first, first + r.lines.size(), 0, room.data(), Line_order{r.names.data()});
}

}  // namespace fails

// SPDX-License-Identifier: MIT
// The report of failing students: compact lines, sorted by name, written.

#include "report.h"

#include <algorithm>
#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <cstdio>
#include <cstring>

#include "grade.h"

namespace {

// The bytes of a line's key; names of up to this many bytes live in the
// key alone.
const int key_bytes = 16;
const std::size_t inline_size = key_bytes;

// The low bits of where: a name's length, or the mark of a long name.
const std::uint64_t where_bits = 5;
const std::uint64_t long_mark = 31;

bool is_long(const Report_line& l)
{
    return (l.where & long_mark) == long_mark;
}

// The offset in the report's names where the long name of l begins, after
// its length.
std::size_t long_name_at(const Report_line& l)
{
    return static_cast<std::size_t>(l.where >> where_bits) + sizeof(std::uint64_t);
}

// The length of the name of l, which is kept in names when it is long.
std::size_t name_size(const Report_line& l, const char* names)
{
    if (!is_long(l))
        return static_cast<std::size_t>(l.where & long_mark);
    std::uint64_t size;
    std::memcpy(&size, names + (l.where >> where_bits), sizeof size);
    return static_cast<std::size_t>(size);
}

// Bytes 8 * part to 8 * part + 7 of name, big-endian, zeros past its end.
std::uint64_t key_part(std::string_view name, std::size_t part)
{
    std::uint64_t key = 0;
    for (std::size_t i = 8 * part; i < 8 * part + 8; ++i)
        key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
    return key;
}

// Byte i (from 0 to 15) of the key of l: of the name, or zero past it.
unsigned key_byte(const Report_line& l, int i)
{
    return static_cast<unsigned>(l.key[i / 8] >> (56 - 8 * (i % 8))) & 0xFFU;
}

// Writes into p the name of l, which fits in its key, and returns its
// end; the rest of the key's 16 bytes are written after it: writing them
// all costs less than a loop that stops at the name's length.
char* put_inline_name(char* p, const Report_line& l)
{
    for (int i = 0; i < key_bytes; ++i)
        p[i] = static_cast<char>(key_byte(l, i));
    return p + (l.where & long_mark);
}

// The powers of ten from 10^0 to 10^5.
const double decimal_scale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
const std::uint32_t decimal_unit[] = {1, 10, 100, 1000, 10000, 100000};

// Writes into p g as %g writes it, where 1 <= |g| < 999999 and the digits
// are decided without doubt, and returns its end; returns nullptr, having
// written nothing, otherwise. In that range %g writes fixed notation with
// 6 - d decimals for a value of d integer digits, trailing zeros dropped.
// The scaled value y is the product rounded once; below 10^6 its error is
// under 2^-33, so unless y lies within 10^-7 of a half its nearest integer
// is that of the exact product, and halves, which %g rounds exactly, go to
// the general path. A carry to 10^d needs no other decimals: such a value
// rounds to 10^d at either count.
char* put_short_grade(char* p, double g)
{
    const double a = g < 0 ? -g : g;
    if (!(a >= 1 && a < 999999))
        return nullptr;
    int digits = 1;
    while (digits < 6 && a >= decimal_scale[digits])
        ++digits;
    const int decimals = 6 - digits;
    const double y = a * decimal_scale[decimals];
    // y is positive, so the conversion, which drops the fraction, is its
    // floor: std::floor is a call to the library where the processor has
    // no instruction for it.
    const auto below = static_cast<std::uint32_t>(y);
    const double fraction = y - below;
    if (fraction > 0.5 - 1e-7 && fraction < 0.5 + 1e-7)
        return nullptr;
    const std::uint32_t n = below + (fraction > 0.5 ? 1U : 0U);
    const std::uint32_t unit = decimal_unit[decimals];
    if (g < 0)
        *p++ = '-';
    p = std::to_chars(p, p + 8, n / unit).ptr;
    std::uint32_t rest = n % unit;
    if (rest != 0) {
        int places = decimals;
        for (; rest % 10 == 0; rest /= 10)
            --places;
        *p++ = '.';
        for (int i = places - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        p += places;
    }
    return p;
}

// Writes into [p, e) g as %g writes it: six significant digits, general
// notation; returns its end. Room for 32 characters is enough.
char* put_grade(char* p, char* e, double g)
{
    // Nearly every grade is in the short path's range, and general
    // formatting costs more than the rest of writing a line.
    if (char* const end = put_short_grade(p, g))
        return end;
#if defined(__cpp_lib_to_chars)
    return std::to_chars(p, e, g, std::chars_format::general, 6).ptr;
#else
    // The program runs in the "C" locale, so the point is '.'.
    const int n = std::snprintf(p, static_cast<std::size_t>(e - p), "%g", g);
    return p + n;
#endif
}

}  // namespace

void add_line(Report& r, const Student_info& s)
{
    add_line(r, s, grade(s));
}

void add_line(Report& r, const Student_info& s, double g)
{
    add_line(r, std::string_view(s.name), g);
}

void add_line(Report& r, std::string_view name, double g)
{
    // A line takes 32 bytes, so that sorting moves little and the lines of
    // a large report take few pages.
    const bool inline_name = name.size() <= inline_size;
    const std::uint64_t where = inline_name
                                    ? std::uint64_t{r.lines.size()} << where_bits | name.size()
                                    : std::uint64_t{r.names.size()} << where_bits | long_mark;
    r.lines.push_back(Report_line{{key_part(name, 0), key_part(name, 1)}, g, where});
    if (!inline_name) {
        const std::uint64_t size = name.size();
        char bytes[sizeof size];
        std::memcpy(bytes, &size, sizeof size);
        r.names.insert(r.names.end(), bytes, bytes + sizeof size);
        r.names.insert(r.names.end(), name.begin(), name.end());
    }
}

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

bool write_lines(std::ostream& out, const Report& r)
{
    // Each line is put together on the stack, a name too long for it
    // written from where the report keeps it: writing takes no memory that
    // could run out, so a report is written whole or not at all. At many
    // failing students the one write per line is what the run costs.
    std::streambuf* const sb = out.rdbuf();
    const std::size_t grade_room = 1 + 32 + 1;
    char line[4096 + grade_room];
    char* const line_end = line + sizeof line;
    const char* const names = r.names.data();
    for (const Report_line& l : r.lines) {
        bool put = out.good();
        char* p = line;
        const std::size_t name_bytes = name_size(l, names);
        if (!is_long(l)) {
            p = put_inline_name(p, l);
        } else if (name_bytes <= sizeof line - grade_room) {
            p = std::copy_n(names + long_name_at(l), name_bytes, p);
        } else {
            const auto size = static_cast<std::streamsize>(name_bytes);
            put = put && sb->sputn(names + long_name_at(l), size) == size;
        }
        *p++ = ' ';
        p = put_grade(p, line_end - 1, l.grade);
        *p++ = '\n';
        const auto size = static_cast<std::streamsize>(p - line);
        if (!put || sb->sputn(line, size) != size || sb->pubsync() == -1) {
            out.setstate(std::ios_base::badbit);
            return false;
        }
    }
    return true;
}

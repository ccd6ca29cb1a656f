// SPDX-License-Identifier: MIT
// The parts' reports merged a line at a time: each part's next line is
// known by its name, and the least name of a few parts is found by looking
// at each, as a page runs a file as a few parts only. A line is a few
// bytes, looked at and copied 8 at a time, and most names differ in their
// first 8 bytes, compared as one number.

#include "report_merge.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bits.h"

namespace fails {

namespace {

// The next line of a report: where it begins and ends, where its name ends
// and its name's first 8 bytes as a big-endian number, zeros after a
// shorter name; and where the report ends.
struct Next_line {
    const char* begin;
    const char* name_end;
    const char* end;
    std::uint64_t key;
    const char* report_end;
};

// The 8 bytes at p as a number, the byte at p the lowest or, in
// high_first, the highest, whatever the processor's byte order.
std::uint64_t low_first(const char* p)
{
    unsigned char b[8];
    std::memcpy(b, p, 8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    return v;
}

std::uint64_t high_first(const char* p)
{
    unsigned char b[8];
    std::memcpy(b, p, 8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | b[i];
    return v;
}

// The bytes of the word v (low_first) that are c, each marked by its high
// bit: the lowest mark is exact, a mark above it may not be.
std::uint64_t marks(std::uint64_t v, unsigned char c)
{
    const std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    const std::uint64_t x = v ^ (ones * c);
    return (x - ones) & ~x & highs;
}

// The first byte from p before end that is one of c and d (d = c for one),
// or end.
const char* find_either(const char* p, const char* end, unsigned char c, unsigned char d)
{
    for (; end - p >= 8; p += 8) {
        const std::uint64_t v = low_first(p);
        const std::uint64_t m = marks(v, c) | marks(v, d);
        if (m != 0)
            return p + lowest_bit(m) / 8;
    }
    while (p != end && static_cast<unsigned char>(*p) != c && static_cast<unsigned char>(*p) != d)
        ++p;
    return p;
}

Next_line next_line(const char* begin, const char* end)
{
    const char* const name_end = find_either(begin, end, ' ', '\n');
    const char* const feed = find_either(name_end, end, '\n', '\n');
    const auto name_size = static_cast<std::size_t>(name_end - begin);
    std::uint64_t key = 0;
    if (end - begin >= 8) {
        key = high_first(begin);
        if (name_size < 8)
            key &= ~(~std::uint64_t{0} >> (8 * name_size));
    } else {
        for (std::size_t i = 0; i < 8; ++i)
            key = key << 8 | (i < name_size ? static_cast<unsigned char>(begin[i]) : 0U);
    }
    return {begin, name_end, feed == end ? end : feed + 1, key, end};
}

// Whether the name of a comes before the name of b in byte order, a proper
// prefix first.
bool name_before(const Next_line& a, const Next_line& b)
{
    if (a.key != b.key)
        return a.key < b.key;
    const char* p = a.begin;
    const char* q = b.begin;
    for (; p != a.name_end && q != b.name_end; ++p, ++q)
        if (*p != *q)
            return static_cast<unsigned char>(*p) < static_cast<unsigned char>(*q);
    return p == a.name_end && q != b.name_end;
}

}  // namespace

std::string merge_reports(const std::vector<std::string_view>& reports)
{
    std::size_t size = 0;
    for (const std::string_view r : reports)
        size += r.size();
    std::string out(size, '\0');
    char* written = &out[0];
    std::vector<Next_line> next;
    for (const std::string_view r : reports)
        if (!r.empty())
            next.push_back(next_line(r.data(), r.data() + r.size()));
    while (!next.empty()) {
        // An equal name of a later report does not come first: the least is
        // taken strictly.
        std::size_t least = 0;
        for (std::size_t k = 1; k < next.size(); ++k)
            if (name_before(next[k], next[least]))
                least = k;
        const char* p = next[least].begin;
        for (; next[least].end - p >= 8; p += 8, written += 8)
            std::memcpy(written, p, 8);
        while (p != next[least].end)
            *written++ = *p++;
        if (next[least].end != next[least].report_end)
            next[least] = next_line(next[least].end, next[least].report_end);
        else
            next.erase(next.begin() + static_cast<std::ptrdiff_t>(least));
    }
    return out;
}

}  // namespace fails

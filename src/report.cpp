// SPDX-License-Identifier: MIT
// The report of failing students: compact lines, added and written.

#include "report.h"

#include <algorithm>
#include <cstring>

#include "direct_output.h"
#include "grade_text.h"

namespace fails {

using namespace report_internal;

namespace {

// Bytes 8 * part to 8 * part + 7 of name, big-endian, zeros past its end.
// Only the name's own bytes are read, by two loads of 4 bytes that may
// overlap, or three of one: a test for each byte of the key, on a length
// that varies from name to name, costs more than the rest of the line.
std::uint64_t key_part(std::string_view name, std::size_t part)
{
    const std::size_t first = 8 * part;
    if (name.size() <= first)
        return 0;
    const char* const p = name.data() + first;
    const std::size_t k = std::min(name.size() - first, std::size_t{8});
    const auto byte = [p](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(p[i])};
    };
    // The bytes are copied out first and put together as 32 bits, which
    // compilers make one load and a byte swap, at any offset.
    const auto four = [p](std::size_t i) {
        unsigned char b[4];
        std::memcpy(b, p + i, sizeof b);
        const std::uint32_t v = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                                std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]};
        return std::uint64_t{v};
    };
    // Byte i of the part goes to bits 56 - 8 i to 63 - 8 i.
    if (k >= 4)
        return four(0) << 32 | four(k - 4) << (8 * (8 - k));
    return byte(0) << 56 | byte(k / 2) << (8 * (7 - k / 2)) | byte(k - 1) << (8 * (8 - k));
}

// Writes v into p[0] to p[7], the highest byte first, on either byte
// order (compilers make it a byte swap and one store).
void put_big_endian(char* p, std::uint64_t v)
{
    const unsigned char b[8] = {static_cast<unsigned char>(v >> 56),
                                static_cast<unsigned char>(v >> 48),
                                static_cast<unsigned char>(v >> 40),
                                static_cast<unsigned char>(v >> 32),
                                static_cast<unsigned char>(v >> 24),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v)};
    std::memcpy(p, b, sizeof b);
}

// Writes into p the name of l, which fits in its key, and returns its
// end; the rest of the key's 16 bytes are written after it: writing them
// all costs less than a loop that stops at the name's length.
char* put_inline_name(char* p, const Report_line& l)
{
    put_big_endian(p, l.key[0]);
    put_big_endian(p + 8, l.key[1]);
    return p + (l.where & long_mark);
}

// Adds to r the line of name with the bits of its grade and the mark of
// their kind.
void add_line_of(Report& r, std::string_view name, std::uint64_t grade, std::uint64_t mark)
{
    // A line takes 32 bytes, so that sorting moves little and the lines of
    // a large report take few pages.
    const bool inline_name = name.size() <= inline_size;
    const std::uint64_t where =
        (inline_name ? r.line_count << where_bits | name.size()
                     : std::uint64_t{r.names.size()} << where_bits | long_mark) |
        mark;
    const Report_line line{{key_part(name, 0), key_part(name, 1)}, grade, where};
    r.lines[key_byte(line, 0)].push_back(line);
    ++r.line_count;
    if (!inline_name) {
        const std::uint64_t size = name.size();
        char bytes[sizeof size];
        std::memcpy(bytes, &size, sizeof size);
        r.names.insert(r.names.end(), bytes, bytes + sizeof size);
        r.names.insert(r.names.end(), name.begin(), name.end());
    }
}

}  // namespace

void add_line(Report& r, const Student_info& s, double g)
{
    add_line(r, std::string_view(s.name), g);
}

void add_line(Report& r, std::string_view name, double g)
{
    std::uint64_t bits;
    std::memcpy(&bits, &g, sizeof bits);
    add_line_of(r, name, bits, 0);
}

void add_thousandths_line(Report& r, std::string_view name, std::uint32_t thousandths)
{
    add_line_of(r, name, thousandths, thousandths_mark);
}

bool write_lines(std::ostream& out, const Report& r)
{
    // Each line is put together on the stack, a name too long for it
    // written from where the report keeps it: writing takes no memory that
    // could run out, so a report is written whole or not at all. At many
    // failing students the one write per line is what the run costs.
    std::streambuf* const sb = out.rdbuf();
    // A buffer that keeps nothing back, as standard output's does, is
    // passed a line with no call through the stream's layers and no
    // flush, which together cost about as much as the rest of the line's
    // work.
    Direct_output* const direct = dynamic_cast<Direct_output*>(sb);
    const std::size_t grade_room = 1 + 32 + 1;
    char line[4096 + grade_room];
    char* const line_end = line + sizeof line;
    const char* const names = r.names.data();
    for (const Grown_array<Report_line>& group : r.lines) {
        for (const Report_line& l : group) {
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
            if ((l.where & thousandths_mark) != 0) {
                p = put_thousandths(p, static_cast<std::uint32_t>(l.grade));
            } else {
                double g;
                std::memcpy(&g, &l.grade, sizeof g);
                p = put_grade(p, line_end - 1, g);
            }
            *p++ = '\n';
            const auto size = static_cast<std::streamsize>(p - line);
            if (!put ||
                (direct != nullptr ? direct->put_now(line, size) != size
                                   : sb->sputn(line, size) != size || sb->pubsync() == -1)) {
                out.setstate(std::ios_base::badbit);
                return false;
            }
        }
    }
    return true;
}

}  // namespace fails

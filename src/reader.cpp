// SPDX-License-Identifier: MIT
// The reader: a class file's records, the plain ones read in one pass over
// their bytes where they lie, the others in place or field by field.

#include "reader.h"

#include <cstring>

#include "characters.h"
#include "scanner.h"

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

}  // namespace

bool read_plain_record(std::istream& is, Plain_record& r, std::uint64_t& line)
{
    // Class files are mostly such records: read here, each in one pass
    // over its bytes, they cost a small part of what the general reading
    // costs, which serves every other text.
    if (!is.good())
        return false;
    std::streambuf& sb = *is.rdbuf();
    const char* const start = Get_area::next(sb);
    const char* const e = Get_area::end(sb);
    // The name ends at its first byte below '!', which must be a space.
    // Names are mostly of 16 bytes or fewer: both words are looked at
    // without a branch on which holds the end.
    if (e - start < 16)
        return false;
    const std::uint64_t first_below = bytes_below(load_word(start), 0x21);
    const std::uint64_t second_below = bytes_below(load_word(start + 8), 0x21);
    const char* p = first_below != 0 ? start : start + 8;
    std::uint64_t below = first_below != 0 ? first_below : second_below;
    while (below == 0) {
        p += 8;
        if (e - p < 8)
            return false;
        below = bytes_below(load_word(p), 0x21);
    }
    p += lowest_byte(below);
    if (p == start || *p != ' ')
        return false;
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
            return false;
        std::uint32_t v;
        q = plain_digits(q, 6, v);
        if (q == nullptr)
            return false;
        unsigned char c = *q++;
        if (c != '.') {
            v *= 100;
        } else {
            std::uint32_t f;
            const unsigned char* const decimals = q;
            q = plain_digits(decimals, 2, f);
            if (q == nullptr)
                return false;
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
        return false;
    }
    p = reinterpret_cast<const char*>(q) - 1;
    // The list ends where the next name begins, which is no numeral; the
    // test of room before the last grade leaves that byte in the block.
    if (is_space(p[1]) || may_begin_numeral(p[1]))
        return false;
    r.homework_count = n - 2;
    r.lowest_homework = low;
    take_buffered(is, static_cast<std::size_t>(p + 1 - start));
    ++line;
    return true;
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

Next read_next(std::istream& is, Plain_record& plain, Student_info& s, Text_position& at)
{
    // Most records are plain: each is read where it lies, and only a
    // failing student's name is ever copied.
    if (read_plain_record(is, plain, at.line))
        return Next::plain;
    // A failed read leaves the name empty only when nothing but whitespace
    // was left; otherwise it names the unreadable record.
    s.name.clear();
    return read_record(is, s, at) ? Next::record : Next::none;
}

}  // namespace fails

// The report of failing students: compact lines, sorted by name, written.

#include "report.h"

#include <algorithm>
#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <cstdio>
#include <cstring>
#include <string>

#include "grade.h"

namespace {

// Names of up to this many bytes live in the key alone.
const std::size_t inline_size = 16;

// Bytes 8 * part to 8 * part + 7 of name, big-endian, zeros past its end.
std::uint64_t key_part(const std::string& name, std::size_t part)
{
    std::uint64_t key = 0;
    for (std::size_t i = 8 * part; i < 8 * part + 8; ++i)
        key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0U);
    return key;
}

void append_name(std::string& line, const Report& r, const Report_line& l)
{
    if (l.size > inline_size) {
        line.append(r.names.data() + l.first, l.size);
        return;
    }
    for (std::size_t i = 0; i < l.size; ++i)
        line += static_cast<char>((l.key[i / 8] >> (56 - 8 * (i % 8))) & 0xFF);
}

// Appends g as %g writes it: six significant digits, general notation.
void append_grade(std::string& line, double g)
{
    char digits[32];
#if defined(__cpp_lib_to_chars)
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, g, std::chars_format::general, 6);
    line.append(digits, r.ptr);
#else
    // The program runs in the "C" locale, so the point is '.'.
    const int n = std::snprintf(digits, sizeof digits, "%g", g);
    line.append(digits, static_cast<std::size_t>(n));
#endif
}

}  // namespace

void add_line(Report& r, const Student_info& s)
{
    const double g = grade(s);
    r.lines.push_back(
        Report_line{{key_part(s.name, 0), key_part(s.name, 1)}, g, r.names.size(), s.name.size()});
    if (s.name.size() > inline_size) {
        r.names.insert(r.names.end(), s.name.begin(), s.name.end());
    }
}

void sort_lines(Report& r)
{
    // The key decides almost every comparison without a look at the names.
    // Where it ties and a name fits in it, that name is a prefix of the
    // other, so the shorter comes first.
    const char* const names = r.names.data();
    std::sort(r.lines.begin(), r.lines.end(), [names](const Report_line& a, const Report_line& b) {
        if (a.key[0] != b.key[0])
            return a.key[0] < b.key[0];
        if (a.key[1] != b.key[1])
            return a.key[1] < b.key[1];
        if (a.size <= inline_size || b.size <= inline_size)
            return a.size < b.size;
        const int c = std::memcmp(names + a.first + inline_size,
                                  names + b.first + inline_size,
                                  std::min(a.size, b.size) - inline_size);
        return c != 0 ? c < 0 : a.size < b.size;
    });
}

bool write_lines(std::ostream& out, const Report& r)
{
    // Straight to the buffer, each line in one piece and then flushed: at
    // many failing students the one write per line is what the run costs.
    std::streambuf* const sb = out.rdbuf();
    std::string line;
    for (const Report_line& l : r.lines) {
        line.clear();
        append_name(line, r, l);
        line += ' ';
        append_grade(line, l.grade);
        line += '\n';
        const auto size = static_cast<std::streamsize>(line.size());
        if (!out.good() || sb->sputn(line.data(), size) != size || sb->pubsync() == -1) {
            out.setstate(std::ios_base::badbit);
            return false;
        }
    }
    return true;
}

// SPDX-License-Identifier: MIT
// The scanner: names and numerals read in place from a stream buffer's
// characters, a run of the buffer at a time, as formatted extraction would.

#include "scanner.h"

#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace fails {

// Called in the loop over a record's fields, the readers in place cost
// less than the call itself: compilers that take the hint inline them
// there, where by their own measure the function is too large.
#if defined(__GNUC__) || defined(__clang__)
#define FAILS_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define FAILS_ALWAYS_INLINE inline
#endif

namespace {

const int eof = std::char_traits<char>::eof();

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether a byte may begin a numeral, which would go on a homework list.
bool may_begin_numeral(char c)
{
    return is_digit(c) || c == '+' || c == '-' || c == '.';
}

// Returns the first character of [p, e) that is not whitespace, or e,
// adding to ends the line ends passed on the way: each line feed, and each
// carriage return that no line feed follows (CR LF is one line end). cr
// tells whether the text before p ended in a carriage return not yet
// counted, and is left telling it of the text before the result.
const char* after_space(const char* p, const char* e, std::uint64_t& ends, bool& cr)
{
    for (; p != e && is_space(*p); ++p) {
        ends += *p == '\n' ? 1 : (cr ? 1 : 0);
        cr = *p == '\r';
    }
    if (p != e && cr) {
        ++ends;
        cr = false;
    }
    return p;
}

// Returns where a name that starts at p ends: the first whitespace in
// [p, e), or e.
const char* name_end(const char* p, const char* e)
{
    while (p != e && !is_space(*p))
        ++p;
    return p;
}

// The get area of any stream buffer. Its members are protected, but a
// pointer to them formed in a derived class serves on every buffer, so the
// characters already buffered are scanned where they lie.
struct Get_area : std::streambuf {
    static const char* next(std::streambuf& sb) { return (sb.*&Get_area::gptr)(); }
    static const char* end(std::streambuf& sb) { return (sb.*&Get_area::egptr)(); }
    static void advance(std::streambuf& sb, std::size_t n)
    {
        for (; n > INT_MAX; n -= INT_MAX)
            (sb.*&Get_area::gbump)(INT_MAX);
        (sb.*&Get_area::gbump)(static_cast<int>(n));
    }
};

// Offers take the buffer's characters, a run of the get area at a time,
// until it takes fewer than it was offered; take(first, last) returns how
// many it took. Returns true when the input ended first. A buffer without
// a get area is offered one character at a time. Throws what the buffer
// throws.
template <class Take>
bool scan(std::streambuf& sb, Take take)
{
    for (;;) {
        const char* p = Get_area::next(sb);
        const char* e = Get_area::end(sb);
        if (p == e) {
            const int c = sb.sgetc();
            if (c == eof)
                return true;
            p = Get_area::next(sb);
            e = Get_area::end(sb);
            if (p == e) {
                const char ch = std::char_traits<char>::to_char_type(c);
                if (take(&ch, &ch + 1) == 0)
                    return false;
                sb.sbumpc();
                continue;
            }
        }
        const std::size_t n = take(p, e);
        Get_area::advance(sb, n);
        if (n != static_cast<std::size_t>(e - p))
            return false;
    }
}

// Returns the state that read, a reading of the stream's buffer, returns. As
// with >>, a buffer that throws gives the error flag (no stream here has
// exceptions enabled); unlike >>, running out of memory passes on.
template <class Read>
std::ios_base::iostate guarded(Read read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return std::ios_base::badbit;
    }
}

// Begins a formatted extraction as its sentry does: a stream that is not
// good is failed and false returned; otherwise the tied stream is flushed.
bool begin_extraction(std::istream& is)
{
    if (!is.good()) {
        is.setstate(std::ios_base::failbit);
        return false;
    }
    if (is.tie() != nullptr)
        is.tie()->flush();
    return true;
}

// Skips whitespace (of the "C" locale) as the sentry of a formatted
// extraction does, counting line ends into line. Returns false, with the
// stream failed, when there is nothing to read.
bool skip_space(std::istream& is, std::uint64_t& line)
{
    const std::ios_base::iostate err = guarded([&is, &line] {
        // Whitespace is always skipped whole, so a carriage return that ends
        // one run of the buffer is decided by the next.
        bool cr = false;
        const bool end = scan(*is.rdbuf(), [&line, &cr](const char* p, const char* e) {
            return static_cast<std::size_t>(after_space(p, e, line, cr) - p);
        });
        line += cr ? 1 : 0;
        return end ? std::ios_base::eofbit : std::ios_base::goodbit;
    });
    if (err == std::ios_base::goodbit)
        return true;
    is.setstate(err | std::ios_base::failbit);
    return false;
}

// The form of a numeral, taken a character at a time: an optional sign,
// digits with at most one point among them, then, only after a digit, an
// exponent letter, an optional sign and digits.
class Numeral_form {
public:
    // Returns whether c continues the numeral, and takes it if so.
    bool take(char c)
    {
        switch (part_) {
        case Part::start:
            part_ = Part::mantissa;
            if (c == '+' || c == '-')
                return true;
            [[fallthrough]];
        case Part::mantissa:
            if (is_digit(c)) {
                digit_ = true;
                return true;
            }
            if (c == '.' && !point_) {
                point_ = true;
                return true;
            }
            if ((c == 'e' || c == 'E') && digit_) {
                part_ = Part::exponent_sign;
                return true;
            }
            return false;
        case Part::exponent_sign:
            part_ = Part::exponent;
            if (c == '+' || c == '-')
                return true;
            [[fallthrough]];
        case Part::exponent:
            return is_digit(c);
        }
        return false;
    }

private:
    enum class Part { start, mantissa, exponent_sign, exponent };
    Part part_ = Part::start;
    bool digit_ = false;
    bool point_ = false;
};

#if defined(__cpp_lib_to_chars)
// Tells whether an unsigned numeral that is out of range is too small rather
// than too large: whether, with its exponent applied, its first non-zero
// digit stands below the units place.
bool below_one(const char* p, const char* last)
{
    long long place = 0;  // the value is 0.d... times ten to this power
    bool point = false, nonzero = false;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!point && (nonzero || *p != '0'))
            ++place;
        else if (point && !nonzero && *p == '0')
            --place;
        nonzero = nonzero || *p != '0';
    }
    if (p != last) {
        ++p;
        const bool minus = p != last && *p == '-';
        if (p != last && (*p == '+' || *p == '-'))
            ++p;
        long long e = 0;
        // Past a billion no count of digits can bring the value back in range.
        for (; p != last; ++p)
            if (e < 1000000000)
                e = e * 10 + (*p - '0');
        place += minus ? -e : e;
    }
    return place <= 0;
}
#endif

// Converts the text of a numeral, [first, last), as >> does: fails, storing
// 0, unless the whole text is a number; fails, storing the largest double of
// its sign, if its magnitude is too large; a magnitude too small gives zero.
void convert(const char* first, const char* last, double& x, std::ios_base::iostate& err)
{
    const bool minus = first != last && *first == '-';
    if (first != last && *first == '+')
        ++first;  // which from_chars does not take
    const double max = std::numeric_limits<double>::max();
#if defined(__cpp_lib_to_chars)
    const std::from_chars_result r = std::from_chars(first, last, x);
    if (r.ec == std::errc::result_out_of_range && r.ptr == last) {
        if (below_one(first + (minus ? 1 : 0), last)) {
            x = minus ? -0.0 : 0.0;
        } else {
            x = minus ? -max : max;
            err |= std::ios_base::failbit;
        }
    } else if (r.ec != std::errc() || r.ptr != last) {
        x = 0;
        err |= std::ios_base::failbit;
    }
#else
    // strtod needs a terminated string; the program runs in the "C" locale,
    // so it reads the point as '.'.
    const std::string text(first, last);
    char* end = nullptr;
    x = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || end != text.c_str() + text.size()) {
        x = 0;
        err |= std::ios_base::failbit;
    } else if (x > max || x < -max) {
        x = minus ? -max : max;
        err |= std::ios_base::failbit;
    }
#endif
}

// The powers of ten that a double holds exactly.
const double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// What reading in place decided: where the extraction ends and the state it
// sets; or, with end null, nothing, and the general reading must decide.
struct In_place {
    const char* end;
    std::ios_base::iostate state;
};

// Reads the numeral that lies whole in [p, e) after whitespace, with what
// ends it (most grades are short decimals), or finds that none starts
// there; stores in x what >> stores, and adds to line the line ends in
// the whitespace, when it decides.
FAILS_ALWAYS_INLINE In_place numeral_in_place(const char* p, const char* e, double& x,
                                              std::uint64_t& line)
{
    std::uint64_t feeds = 0;
    bool cr = false;
    p = after_space(p, e, feeds, cr);
    if (p == e)
        return In_place{nullptr, std::ios_base::goodbit};
    if (!may_begin_numeral(*p)) {
        // No numeral starts here, as where a homework list meets the next
        // name: >> takes nothing after the whitespace, stores 0 and fails.
        x = 0;
        line += feeds;
        return In_place{p, std::ios_base::failbit};
    }
    const char* q = p;
    const bool minus = q != e && *q == '-';
    if (q != e && (*q == '-' || *q == '+'))
        ++q;
    std::uint64_t m = 0;
    int digits = 0, fraction = 0;
    for (; q != e && is_digit(*q); ++q, ++digits)
        m = m * 10 + static_cast<unsigned>(*q - '0');
    if (q != e && *q == '.') {
        for (++q; q != e && is_digit(*q); ++q, ++fraction)
            m = m * 10 + static_cast<unsigned>(*q - '0');
    }
    // What ends the numeral must lie in the area, and be no exponent.
    if (q == e || digits + fraction == 0 || *q == 'e' || *q == 'E')
        return In_place{nullptr, std::ios_base::goodbit};
    if (digits + fraction <= 19 && m <= (std::uint64_t{1} << 53) && fraction <= 22) {
        // Both operands are exact, so the one rounding of the quotient is
        // the correct rounding of the numeral (doubles are evaluated as
        // doubles: see median.cpp).
        const double whole = static_cast<double>(m);
        const double v = fraction == 0 ? whole : whole / exact_powers_of_ten[fraction];
        x = minus ? -v : v;
    } else {
        std::ios_base::iostate err = std::ios_base::goodbit;
        convert(p, q, x, err);
        if (err != std::ios_base::goodbit)
            return In_place{nullptr, std::ios_base::goodbit};
    }
    line += feeds;
    return In_place{q, std::ios_base::goodbit};
}

// Reads the name that lies whole in [p, e) after whitespace, with what ends
// it: returns where it ends and stores it in name, or returns nullptr (and
// consumes nothing) where the general reading must decide. Adds to line
// the line ends in the whitespace.
FAILS_ALWAYS_INLINE const char* name_in_place(const char* p, const char* e, std::string& name,
                                              std::uint64_t& line)
{
    std::uint64_t feeds = 0;
    bool cr = false;
    p = after_space(p, e, feeds, cr);
    const char* const q = name_end(p, e);
    if (q == p || q == e)
        return nullptr;
    name.assign(p, q);
    line += feeds;
    return q;
}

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
// no such number is there. Reads up to most + 1 bytes.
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
    if (is.tie() != nullptr)
        is.tie()->flush();
    Get_area::advance(sb, static_cast<std::size_t>(p + 1 - start));
    is.width(0);
    ++line;
    return true;
}

bool read_record_in_place(std::istream& is, std::string& name, double& midterm, double& final,
                          std::vector<double>& hw, std::uint64_t& line, std::uint64_t& name_line)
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
        p = d.end;
        if (d.state != std::ios_base::goodbit)
            break;
        hw.push_back(x);
    }
    if (is.tie() != nullptr)
        is.tie()->flush();
    Get_area::advance(sb, static_cast<std::size_t>(p - start));
    is.width(0);
    name_line = line + before_name;
    line += lines;
    return true;
}

std::istream& read_grade(std::istream& is, double& x, std::uint64_t& line)
{
    if (!begin_extraction(is))
        return is;
    std::streambuf& sb = *is.rdbuf();
    const char* const start = Get_area::next(sb);
    const In_place decided = numeral_in_place(start, Get_area::end(sb), x, line);
    if (decided.end != nullptr) {
        Get_area::advance(sb, static_cast<std::size_t>(decided.end - start));
        if (decided.state != std::ios_base::goodbit)
            is.setstate(decided.state);
        return is;
    }
    if (!skip_space(is, line))
        return is;
    is.setstate(guarded([&is, &x] {
        // A numeral that lies whole in the get area is converted where it
        // lies; one that crosses the end of it is gathered into text.
        Numeral_form form;
        std::string text;
        bool crossed = false;
        const char* first = nullptr;
        const char* last = nullptr;
        const bool end = scan(*is.rdbuf(), [&](const char* p, const char* e) {
            const char* q = p;
            while (q != e && form.take(*q))
                ++q;
            if (q == e || crossed) {
                text.append(p, q);
                crossed = true;
            } else {
                first = p;
                last = q;
            }
            return static_cast<std::size_t>(q - p);
        });
        std::ios_base::iostate err = end ? std::ios_base::eofbit : std::ios_base::goodbit;
        if (crossed)
            convert(text.data(), text.data() + text.size(), x, err);
        else
            convert(first, last, x, err);
        return err;
    }));
    return is;
}

std::istream& read_name(std::istream& is, std::string& name, std::uint64_t& line)
{
    if (!begin_extraction(is))
        return is;
    std::streambuf& sb = *is.rdbuf();
    const char* const start = Get_area::next(sb);
    if (const char* end = name_in_place(start, Get_area::end(sb), name, line)) {
        Get_area::advance(sb, static_cast<std::size_t>(end - start));
        is.width(0);
        return is;
    }
    if (!skip_space(is, line))
        return is;
    name.clear();
    std::ios_base::iostate err = guarded([&is, &name] {
        const bool end = scan(*is.rdbuf(), [&name](const char* p, const char* e) {
            const char* const q = name_end(p, e);
            name.append(p, q);
            return static_cast<std::size_t>(q - p);
        });
        return end ? std::ios_base::eofbit : std::ios_base::goodbit;
    });
    if (name.empty())
        err |= std::ios_base::failbit;
    is.width(0);
    is.setstate(err);
    return is;
}

}  // namespace fails

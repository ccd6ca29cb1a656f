// SPDX-License-Identifier: MIT
// The scanner: names and numerals read from a stream buffer's characters,
// a run of the buffer at a time, as formatted extraction would.

#include "scanner.h"

#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "scanner_internal.h"

namespace fails {

using namespace scanner_internal;

namespace {

const int eof = std::char_traits<char>::eof();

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
// good is failed and false returned.
bool may_extract(std::istream& is)
{
    if (is.good())
        return true;
    is.setstate(std::ios_base::failbit);
    return false;
}

void flush_tied(std::istream& is)
{
    if (is.tie() != nullptr)
        is.tie()->flush();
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

}  // namespace

void scanner_internal::convert(const char* first, const char* last, double& x,
                               std::ios_base::iostate& err)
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

void scanner_internal::take_buffered(std::istream& is, std::size_t n)
{
    flush_tied(is);
    Get_area::advance(*is.rdbuf(), n);
    is.width(0);
}

std::istream& read_grade(std::istream& is, double& x, std::uint64_t& line)
{
    if (!may_extract(is))
        return is;
    flush_tied(is);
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
    if (!may_extract(is))
        return is;
    std::streambuf& sb = *is.rdbuf();
    const char* const start = Get_area::next(sb);
    if (const char* end = name_in_place(start, Get_area::end(sb), name, line)) {
        take_buffered(is, static_cast<std::size_t>(end - start));
        return is;
    }
    flush_tied(is);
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

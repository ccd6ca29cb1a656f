#include "Student_info.h"

#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <cstdlib>
#include <limits>
#include <new>

namespace {

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool is_space(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

#if defined(__cpp_lib_to_chars)
// Tells whether an unsigned numeral that is out of range is too small rather
// than too large: whether, with its exponent applied, its first non-zero
// digit stands below the units place.
bool below_one(const char* p, const char* last)
{
    long long place = 0;  // the value is 0.d... times ten to this power
    bool point = false, nonzero = false;
    for (; p != last && *p != 'e'; ++p) {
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

const int eof = std::char_traits<char>::eof();

// Returns the state that scan, a reading of the stream's buffer, returns. As
// with >>, a buffer that throws gives the error flag (no stream here has
// exceptions enabled); unlike >>, running out of memory passes on.
template <class Scan>
std::ios_base::iostate guarded(Scan scan)
{
    try {
        return scan();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return std::ios_base::badbit;
    }
}

// Skips whitespace (of the "C" locale) as the sentry of a formatted extraction
// does. Returns false, with the stream failed, when there is nothing to read.
bool skip_space(std::istream& is)
{
    std::ios_base::iostate err = std::ios_base::goodbit;
    if (is.good()) {
        if (is.tie() != nullptr)
            is.tie()->flush();
        err = guarded([&is] {
            std::streambuf& sb = *is.rdbuf();
            int c = sb.sgetc();
            while (is_space(c))
                c = sb.snextc();
            return c == eof ? std::ios_base::eofbit : std::ios_base::goodbit;
        });
        if (err == std::ios_base::goodbit)
            return true;
    }
    is.setstate(err | std::ios_base::failbit);
    return false;
}

// Consumes the longest run of characters of the form
// [sign] digits [. digits] [e [sign] digits], the exponent only after a
// digit, and appends it to text with leading zeros kept as one, as >> keeps
// them. Returns true when the run ended at the end of the input.
bool scan_numeral(std::streambuf& sb, std::string& text)
{
    int c = sb.sgetc();
    if (c == '+' || c == '-') {
        text += static_cast<char>(c);
        c = sb.snextc();
    }
    bool mantissa = false;
    for (; c == '0'; c = sb.snextc())
        if (!mantissa) {
            text += '0';
            mantissa = true;
        }
    bool point = false, exponent = false;
    for (;;) {
        if (is_digit(c)) {
            mantissa = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && mantissa && !exponent) {
            exponent = true;
            text += 'e';
            c = sb.snextc();
            if (c != '+' && c != '-')
                continue;  // c is looked at again, as a digit or the end
        } else {
            break;
        }
        text += static_cast<char>(c);
        c = sb.snextc();
    }
    return c == eof;
}

// Converts the text of a numeral as >> does: fails, storing 0, unless the
// whole text is a number; fails, storing the largest double of its sign, if
// its magnitude is too large; a magnitude too small gives zero.
void convert(const std::string& text, double& x, std::ios_base::iostate& err)
{
    const char* first = text.data();
    const char* const last = first + text.size();
    const bool minus = first != last && *first == '-';
    if (first != last && *first == '+')
        ++first;  // which from_chars does not take
    const double max = std::numeric_limits<double>::max();
#if defined(__cpp_lib_to_chars)
    const std::from_chars_result r = std::from_chars(first, last, x);
    if (r.ec == std::errc::result_out_of_range && r.ptr == last) {
        if (below_one(first + minus, last)) {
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
    // The program runs in the "C" locale, so strtod reads the point as '.'.
    char* end = nullptr;
    x = std::strtod(first, &end);
    if (end == first || end != last) {
        x = 0;
        err |= std::ios_base::failbit;
    } else if (x > max || x < -max) {
        x = minus ? -max : max;
        err |= std::ios_base::failbit;
    }
#endif
}

}  // namespace

bool compare(const Student_info& x, const Student_info& y)
{
    // The character traits of std::string compare bytes as unsigned char.
    return x.name < y.name;
}

std::istream& read_grade(std::istream& is, double& x)
{
    if (!skip_space(is))
        return is;
    is.setstate(guarded([&is, &x] {
        std::string text;
        std::ios_base::iostate err =
            scan_numeral(*is.rdbuf(), text) ? std::ios_base::eofbit : std::ios_base::goodbit;
        convert(text, x, err);
        return err;
    }));
    return is;
}

std::istream& read_name(std::istream& is, std::string& name)
{
    if (!skip_space(is))
        return is;
    name.clear();
    std::ios_base::iostate err = guarded([&is, &name] {
        std::streambuf& sb = *is.rdbuf();
        int c = sb.sgetc();
        for (; c != eof && !is_space(c); c = sb.snextc())
            name += static_cast<char>(c);
        return c == eof ? std::ios_base::eofbit : std::ios_base::goodbit;
    });
    if (name.empty())
        err |= std::ios_base::failbit;
    is.width(0);
    is.setstate(err);
    return is;
}

std::istream& read(std::istream& is, Student_info& s)
{
    read_name(is, s.name);
    read_grade(is, s.midterm);
    read_grade(is, s.final);
    read_hw(is, s.homework);
    return is;
}

std::istream& read_hw(std::istream& in, std::vector<double>& hw)
{
    if (in) {
        hw.clear();
        double x;
        while (read_grade(in, x))
            hw.push_back(x);
        // The list has no terminator: the failure that ended it, and the end
        // of the input, belong to the next read.
        in.clear();
    }
    return in;
}

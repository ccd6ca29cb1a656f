// SPDX-License-Identifier: MIT
#ifndef FAILS_SCANNER_INTERNAL_H
#define FAILS_SCANNER_INTERNAL_H

// The scanner's tokens read where they lie in the characters a stream has
// buffered, for the scanner itself and the reader: the costliest loop of a
// run calls them, so they are inline.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>

#include "attributes.h"
#include "characters.h"

namespace fails::scanner_internal {

// The characters a stream buffer holds unread, [next(sb), end(sb)), and
// those before them still in its get area, from begin(sb). Its
// members are protected, but a pointer to them formed in a derived class
// serves on every buffer, so that they are read where they lie.
struct Get_area : std::streambuf {
    static const char* begin(std::streambuf& sb) { return (sb.*&Get_area::eback)(); }
    static const char* next(std::streambuf& sb) { return (sb.*&Get_area::gptr)(); }
    static const char* end(std::streambuf& sb) { return (sb.*&Get_area::egptr)(); }
    // Consumes the next n of them, which must be there.
    static void advance(std::streambuf& sb, std::size_t n)
    {
        for (; n > INT_MAX; n -= INT_MAX)
            (sb.*&Get_area::gbump)(INT_MAX);
        (sb.*&Get_area::gbump)(static_cast<int>(n));
    }
};

// Ends, as >> on a string ends it, an extraction from the good stream is
// that took the first n characters it has buffered: the tied stream
// flushed, the characters consumed, the field width reset.
void take_buffered(std::istream& is, std::size_t n);

// Returns the first character of [p, e) that is not whitespace, or e,
// adding to ends the line ends passed on the way: each line feed, and each
// carriage return that no line feed follows (CR LF is one line end). cr
// tells whether the text before p ended in a carriage return not yet
// counted, and is left telling it of the text before the result.
inline const char* after_space(const char* p, const char* e, std::uint64_t& ends, bool& cr)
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
inline const char* name_end(const char* p, const char* e)
{
    while (p != e && !is_space(*p))
        ++p;
    return p;
}

// Converts the text of a numeral, [first, last), as >> does: fails, storing
// 0, unless the whole text is a number; fails, storing the largest double of
// its sign, if its magnitude is too large; a magnitude too small gives zero.
// A failure adds failbit to err.
void convert(const char* first, const char* last, double& x, std::ios_base::iostate& err);

// The powers of ten that a double holds exactly.
inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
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

}  // namespace fails::scanner_internal

#endif

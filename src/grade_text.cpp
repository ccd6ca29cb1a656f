// SPDX-License-Identifier: MIT
// The grade as the report writes it: %g, without the cost of printf.

#include "grade_text.h"

#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <cstdint>
#include <cstdio>

namespace fails {

namespace {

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

}  // namespace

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

}  // namespace fails

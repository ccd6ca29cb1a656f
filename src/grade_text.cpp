// SPDX-License-Identifier: MIT
// The grade as the report writes it: %g, without the cost of printf.

#include "grade_text.h"

#include <charconv>  // and whether it converts doubles: __cpp_lib_to_chars
#include <cmath>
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

// The texts of the parts of a number of thousandths below 10^6: for each
// whole part, its digits (the first in the lowest byte) and, in the top
// byte, how many there are; for each number of thousandths, the point and
// its digits without trailing zeros and, in byte 4, how many characters
// those are (none for 0).
struct Thousandths_texts {
    std::uint32_t whole[1000];
    std::uint64_t fraction[1000];
};

constexpr Thousandths_texts make_thousandths_texts()
{
    Thousandths_texts t{};
    for (std::uint32_t x = 0; x < 1000; ++x) {
        const std::uint32_t digits[3] = {x / 100, x / 10 % 10, x % 10};
        const int first = x >= 100 ? 0 : x >= 10 ? 1 : 2;
        std::uint32_t whole = 0;
        for (int i = first; i < 3; ++i)
            whole |= ('0' + digits[i]) << (8 * (i - first));
        t.whole[x] = whole | static_cast<std::uint32_t>(3 - first) << 24;
        const int kept = x == 0 ? 0 : x % 100 == 0 ? 1 : x % 10 == 0 ? 2 : 3;
        std::uint64_t fraction = kept == 0 ? 0 : '.';
        for (int i = 0; i < kept; ++i)
            fraction |= std::uint64_t{'0' + digits[i]} << (8 * (i + 1));
        t.fraction[x] = fraction | static_cast<std::uint64_t>(kept == 0 ? 0 : kept + 1) << 32;
    }
    return t;
}

constexpr Thousandths_texts thousandths_texts = make_thousandths_texts();

// Writes into p g as %g writes it, where g lies within 10^-10 of a whole
// number n of thousandths, 1 <= n < 10^6, and returns its end; returns
// nullptr, having written nothing that counts, otherwise. Such a value, n / 1000, has
// at most 6 significant digits, and g lies closer to it than half a unit
// of the sixth digit at any size from 0.001 on (5 10^-10 just below
// 0.001), so %g writes that value, its trailing zeros dropped. A grade
// formed from grades in hundredths is one of these: a fifth or two fifths
// of hundredths, or of the median's half hundredths, is whole
// thousandths. Its text is then put together from two of a thousand
// texts, which takes a fraction of the work of finding its digits.
char* put_near_thousandths(char* p, double g)
{
    const double t = std::fabs(g) * 1000;
    if (!(t >= 0.5 && t < 999999.5))
        return nullptr;
    // t is positive, so the conversion, which drops the fraction, is its
    // floor; the nearest whole number is that or the next.
    const auto below = static_cast<std::uint32_t>(t);
    const std::uint32_t n = below + (t - below > 0.5 ? 1U : 0U);
    const double off = t - n;
    if (!(off > -1e-7 && off < 1e-7))
        return nullptr;
    *p = '-';
    return put_thousandths(p + (g < 0 ? 1 : 0), n);
}

}  // namespace

char* put_thousandths(char* p, std::uint32_t n)
{
    const std::uint32_t whole = thousandths_texts.whole[n / 1000];
    const std::uint64_t fraction = thousandths_texts.fraction[n % 1000];
    const std::uint32_t whole_size = whole >> 24;
    const std::uint64_t text = (whole & 0xFFFFFFU) | (fraction & 0xFFFFFFFFU) << (8 * whole_size);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>(text >> (8 * i));
    return p + whole_size + (fraction >> 32);
}

char* put_grade(char* p, char* e, double g)
{
    // Nearly every grade is in the short paths' ranges, and general
    // formatting costs more than the rest of writing a line.
    if (char* const end = put_near_thousandths(p, g))
        return end;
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

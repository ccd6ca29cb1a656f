// SPDX-License-Identifier: MIT
// UTF-16 text, such as the arguments of a Windows program, as UTF-8.

#include "utf16.h"

namespace fails {

namespace {

bool is_high_surrogate(unsigned long u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool is_low_surrogate(unsigned long u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Appends the UTF-8 bytes of the code point c (at most 0x10FFFF) to text.
void append_utf8(std::string& text, unsigned long c)
{
    const auto byte = [&text](unsigned long b) { text += static_cast<char>(b); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | c >> 6);
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | c >> 12);
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | c >> 18);
        byte(0x80 | (c >> 12 & 0x3F));
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string utf8_from_utf16(const wchar_t* units)
{
    std::string text;
    for (const wchar_t* p = units; *p != 0; ++p) {
        // wchar_t is 16 bits on Windows and 32 elsewhere; only its low 16
        // bits are a unit.
        const unsigned long u = static_cast<unsigned long>(*p) & 0xFFFFUL;
        const unsigned long next = static_cast<unsigned long>(p[1]) & 0xFFFFUL;
        if (is_high_surrogate(u) && is_low_surrogate(next)) {
            append_utf8(text, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
            ++p;
        } else {
            append_utf8(text, u);
        }
    }
    return text;
}

}  // namespace fails

// SPDX-License-Identifier: MIT
// Text made safe to show in a message: escapes for what a terminal would
// take for a command, or could not show.

#include "printable.h"

namespace fails {

namespace {

bool in(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

// Returns the length of the well-formed UTF-8 character of more than one
// byte at the start of [p, e), or 0 if none starts there. Overlong forms,
// surrogates and code points past U+10FFFF are not well-formed.
std::size_t utf8_length(const unsigned char* p, const unsigned char* e)
{
    const std::size_t left = static_cast<std::size_t>(e - p);
    const unsigned char c = p[0];
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (in(c, 0xC2, 0xDF)) {
        n = 2;
    } else if (in(c, 0xE0, 0xEF)) {
        n = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (in(c, 0xF0, 0xF4)) {
        n = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    }
    if (n == 0 || left < n || !in(p[1], low, high))
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (!in(p[i], 0x80, 0xBF))
            return 0;
    return n;
}

// A character of a text: its length in bytes, and whether it is escaped.
struct Character {
    std::size_t length;
    bool escaped;
};

// Returns the character at the start of [p, e): printable ASCII (escaped if
// it is the backslash), a well-formed UTF-8 character (escaped if it is a C1
// control, U+0080 to U+009F, which is C2 80 to C2 9F), or any other byte,
// alone and escaped.
Character character_at(const unsigned char* p, const unsigned char* e)
{
    if (in(*p, 0x20, 0x7E))
        return Character{1, *p == '\\'};
    const std::size_t n = utf8_length(p, e);
    if (n == 0)
        return Character{1, true};
    return Character{n, *p == 0xC2 && p[1] <= 0x9F};
}

void append_hex(std::string& out, unsigned char c)
{
    const char* const digits = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

// Appends the escape of c, a byte that is not shown as it is.
void append_escape(std::string& out, unsigned char c)
{
    switch (c) {
    case '\t':
        out += "\\t";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case 0x1B:
        out += "\\e";
        break;
    case '\\':
        out += "\\\\";
        break;
    default:
        append_hex(out, c);
        break;
    }
}

// Appends text escaped as printable says, and quote, if not 0, as \quote.
void append_printable(std::string& out, std::string_view text, char quote)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const e = p + text.size();
    while (p != e) {
        const Character c = character_at(p, e);
        if (c.escaped) {
            for (std::size_t i = 0; i < c.length; ++i)
                append_escape(out, p[i]);
        } else {
            if (quote != 0 && *p == static_cast<unsigned char>(quote))
                out += '\\';
            out.append(reinterpret_cast<const char*>(p), c.length);
        }
        p += c.length;
    }
}

// Returns whether printable escapes a byte of text other than the backslash.
bool holds_unprintable(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const e = p + text.size();
    for (Character c{0, false}; p != e; p += c.length) {
        c = character_at(p, e);
        if (c.escaped && *p != '\\')
            return true;
    }
    return false;
}

}  // namespace

std::string printable(std::string_view text)
{
    std::string out;
    append_printable(out, text, 0);
    return out;
}

std::string shown_name(std::string_view name)
{
    return shown_name(name, name.size());
}

std::string shown_name(std::string_view start, std::size_t size)
{
    if (size <= shown_name_bytes)
        return printable(start);
    const auto* const first = reinterpret_cast<const unsigned char*>(start.data());
    const unsigned char* const e = first + start.size();
    std::size_t cut = 0;
    for (std::size_t n;
         cut < start.size() && cut + (n = character_at(first + cut, e).length) <= shown_name_bytes;)
        cut += n;
    return printable(start.substr(0, cut)) + "... (" + std::to_string(size) + " bytes)";
}

std::string message(std::string_view text)
{
    std::string line = message_prefix;
    return line.append(text).append("\n");
}

std::string shell_quoted(std::string_view word, bool always_quote)
{
    const bool plain = !word.empty() &&
                       word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789._/+,:@%-") == std::string_view::npos;
    if (plain && !always_quote)
        return std::string(word);
    if (holds_unprintable(word)) {
        std::string quoted = "$'";
        append_printable(quoted, word, '\'');
        return quoted + "'";
    }
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace fails

// SPDX-License-Identifier: MIT
// A whole run done the plain way, as short as it can be, so that anyone
// can check it by reading.

#include "reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "grade.h"
#include "hint.h"
#include "printable.h"

namespace fails {

namespace {

// The line of text that position at is on: a line feed, a carriage return
// not followed by a line feed, and the two together each end one.
std::uint64_t line_of(const std::string& text, std::size_t at)
{
    std::uint64_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

bool space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// A class file's text, read as the README says, from where the last read
// stopped: whitespace skipped, then a name, or a number taken as far as
// its form goes.
struct Text {
    const std::string& text;
    std::size_t at = 0;

    char peek(std::size_t i) const { return at + i < text.size() ? text[at + i] : '\0'; }
    bool ended() const { return at == text.size(); }

    void skip_space()
    {
        while (!ended() && space(text[at]))
            ++at;
    }

    // The name, or "" at the end of the text.
    std::string name()
    {
        skip_space();
        const std::size_t from = at;
        while (!ended() && !space(text[at]))
            ++at;
        return text.substr(from, at - from);
    }

    // Reads a number into x: an optional sign, digits with at most one
    // point among them, then, after a digit, an exponent letter, an
    // optional sign and digits. What fits is taken, whether it reads or
    // not; it reads when it holds a digit, its exponent (if any) digits
    // too, and its magnitude fits a double (a smaller one is 0).
    bool number(double& x)
    {
        skip_space();
        const std::size_t from = at;
        if (peek(0) == '+' || peek(0) == '-')
            ++at;
        bool digits = false, point = false;
        for (;; ++at) {
            if (digit(peek(0)))
                digits = true;
            else if (peek(0) == '.' && !point)
                point = true;
            else
                break;
        }
        bool exponent_digits = true;
        if (digits && (peek(0) == 'e' || peek(0) == 'E')) {
            ++at;
            if (peek(0) == '+' || peek(0) == '-')
                ++at;
            exponent_digits = digit(peek(0));
            while (digit(peek(0)))
                ++at;
        }
        if (!digits || !exponent_digits)
            return false;
        x = std::strtod(text.substr(from, at - from).c_str(), nullptr);
        return std::fabs(x) <= std::numeric_limits<double>::max();
    }
};

// The median of a sorted copy, -0 before 0.
double median_of_copy(std::vector<double> v)
{
    std::sort(v.begin(), v.end(), [](double x, double y) {
        return x < y || (x == y && std::signbit(x) && !std::signbit(y));
    });
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 == 0 ? (v[mid - 1] + v[mid]) / 2 : v[mid];
}

std::string located(std::uint64_t line, const std::string& name)
{
    return "fails: line " + std::to_string(line) + ": " + shown_name(name) + ": ";
}

}  // namespace

Outcome reference_run(const std::string& text)
{
    Text in{text};
    struct Line {
        std::string name;
        double grade;
    };
    std::vector<Line> failing, graded;
    std::string idle, stopped;
    std::uint64_t idle_count = 0;
    // Where the last homework grade of the record before ends.
    std::size_t list_end = std::string::npos;
    for (bool first = true;; first = false) {
        in.skip_space();
        if (in.ended())
            break;
        const std::size_t at = in.at;
        const std::string name = in.name();
        double midterm, final;
        const bool midterm_read = in.number(midterm);
        const std::size_t midterm_end = in.at;
        if (!midterm_read || !in.number(final)) {
            std::string rest;
            for (; rest.size() < hint_rest_bytes && !in.ended() && in.peek(0) != '\n' &&
                   in.peek(0) != '\r';
                 ++in.at)
                rest += in.peek(0);
            // The name begins where the homework before it ends; the final
            // grade's text, where the midterm ends and no numeral begins.
            const bool name_after_digit = at == list_end;
            const char after = midterm_end < text.size() ? text[midterm_end] : ' ';
            const bool stopped_after_digit = midterm_read && !space(after) && !digit(after) &&
                                             after != '+' && after != '-' && after != '.';
            stopped = located(line_of(text, at), name) +
                      "midterm or final grade missing or not a number; the input after it was "
                      "not read\n" +
                      hint(Unreadable_record{name,
                                             line_of(text, at),
                                             first,
                                             midterm_read,
                                             rest,
                                             name_after_digit,
                                             stopped_after_digit});
            break;
        }
        std::vector<double> hw;
        list_end = std::string::npos;
        for (double x; in.number(x); list_end = in.at)
            hw.push_back(x);
        if (hw.empty()) {
            if (++idle_count <= 10)
                idle += located(line_of(text, at), name) + "student has done no homework\n";
            continue;
        }
        const double g = grade(midterm, final, median_of_copy(hw));
        graded.push_back({name, g});
        if (g < 60)
            failing.push_back({name, g});
    }

    Outcome o{"", "", stopped.empty() && idle_count == 0 ? 0 : 1, std::nullopt};
    if (idle_count == 0) {
        Distribution d;
        std::vector<Line> near;
        for (const Line& l : graded) {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", l.grade);
            double written = std::strtod(shown, nullptr);
            if (l.grade < 60 && written >= 60)
                written = 59;
            const std::size_t slot = written < 0        ? 0
                                     : !(written < 100) ? 101
                                                        : 1 + static_cast<std::size_t>(written);
            ++d.graded;
            d.failing += l.grade < 60 ? 1 : 0;
            ++d.counts[slot];
            if (slot == 61 || slot == 62)
                near.push_back(l);
        }
        std::stable_sort(
            near.begin(), near.end(), [](const Line& a, const Line& b) { return a.name < b.name; });
        d.near_count = near.size();
        for (std::size_t i = 0; i < near.size() && i < 100; ++i)
            d.near.push_back({near[i].name, near[i].grade, 0});
        d.partial = !stopped.empty();
        o.distribution = d;
        std::stable_sort(failing.begin(), failing.end(), [](const Line& a, const Line& b) {
            return a.name < b.name;
        });
        for (const Line& l : failing) {
            char g[32];
            std::snprintf(g, sizeof g, "%g", l.grade);
            o.out += l.name + " " + g + "\n";
        }
    } else {
        o.err = idle;
        if (idle_count == 11)
            o.err += "fails: 1 more student has done no homework\n";
        else if (idle_count > 11)
            o.err += "fails: " + std::to_string(idle_count - 10) +
                     " more students have done no homework\n";
    }
    o.err += stopped;
    return o;
}

}  // namespace fails

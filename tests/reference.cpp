// SPDX-License-Identifier: MIT
// A whole run done the plain way, as short as it can be, so that anyone
// can check it by reading.

#include "reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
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
    std::istringstream is(text);
    struct Line {
        std::string name;
        double grade;
    };
    std::vector<Line> failing;
    std::string idle, stopped;
    std::uint64_t idle_count = 0;
    for (bool first = true;; first = false) {
        if ((is >> std::ws).eof())
            break;
        const auto at = static_cast<std::size_t>(is.tellg());
        std::string name;
        double midterm, final;
        is >> name;
        const bool midterm_read = static_cast<bool>(is >> midterm);
        if (!midterm_read || !(is >> final)) {
            is.clear();
            std::string rest;
            for (char c; rest.size() < hint_rest_bytes && is.get(c) && c != '\n' && c != '\r';)
                rest += c;
            stopped = located(line_of(text, at), name) +
                      "midterm or final grade missing or not a number; the input after it was "
                      "not read\n" +
                      hint(Unreadable_record{name, line_of(text, at), first, midterm_read, rest});
            break;
        }
        std::vector<double> hw;
        for (double x; is >> x;)
            hw.push_back(x);
        is.clear();
        if (hw.empty()) {
            if (++idle_count <= 10)
                idle += located(line_of(text, at), name) + "student has done no homework\n";
            continue;
        }
        const double g = grade(midterm, final, median_of_copy(hw));
        if (g < 60)
            failing.push_back({name, g});
    }

    Outcome o{"", "", stopped.empty() && idle_count == 0 ? 0 : 1};
    if (idle_count == 0) {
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

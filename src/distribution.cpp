// SPDX-License-Identifier: MIT
// The distribution of a run's grades: each student counted at the point of
// the grade the report writes, those just above the pass mark kept, the
// whole written as JSON.

#include "distribution.h"

#include <algorithm>
#include <utility>

#include "grade.h"
#include "grade_text.h"
#include "median.h"

namespace fails {

namespace {

// The slots of the points 60 and 61: a student there passes by less than 2
// points, as the report would write the grade.
const std::size_t near_first = 61;
const std::size_t near_last = 62;

// 500 times the pass mark, and 500 times 62 and 100.
const std::uint64_t pass_scaled = 30000;
const std::uint64_t near_scaled = 31000;
const std::uint64_t top_scaled = 50000;

// The order of the named students: by name, equal names in the order added.
bool before(const Near_student& a, const Near_student& b)
{
    return a.name < b.name || (a.name == b.name && a.order < b.order);
}

// Keeps the student among the first near_named in that order, in a heap
// whose top is the last kept: memory stays bounded whatever the class.
void add_near(Distribution& d, std::string_view name, double g)
{
    const std::uint64_t order = d.near_count++;
    if (d.near.size() == near_named) {
        // Added after all it holds, the student goes in only before the
        // top's name.
        if (!(name < std::string_view(d.near.front().name)))
            return;
        std::pop_heap(d.near.begin(), d.near.end(), before);
        d.near.back() = Near_student{std::string(name), g, order};
    } else {
        d.near.push_back(Near_student{std::string(name), g, order});
    }
    std::push_heap(d.near.begin(), d.near.end(), before);
}

// Counts a student at slot; g, the grade, is kept where the student passes
// by less than 2 points.
void add_at(Distribution& d, std::size_t slot, bool fails, std::string_view name, double g)
{
    ++d.graded;
    d.failing += fails ? 1 : 0;
    ++d.counts[slot];
    if (slot >= near_first && slot <= near_last)
        add_near(d, name, g);
}

// Appends the JSON string of the bytes of name: each well-formed UTF-8
// character as it is (Unicode's Table 3-7), each maximal part of an
// ill-formed one as U+FFFD, the quote, the backslash and the controls
// escaped.
void put_json_string(std::string& out, std::string_view name)
{
    static const char hex[] = "0123456789abcdef";
    const auto byte = [&](std::size_t i) {
        return i < name.size() ? static_cast<unsigned char>(name[i]) : 0U;
    };
    out += '"';
    for (std::size_t i = 0; i < name.size();) {
        const unsigned c = byte(i);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The length of the character c begins, and the range its second
        // byte must lie in; 0 where c begins none.
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        }
        std::size_t good = length == 0 ? 0 : 1;
        while (good > 0 && good < length) {
            const unsigned next = byte(i + good);
            if (i + good >= name.size() || next < (good == 1 ? low : 0x80U) ||
                next > (good == 1 ? high : 0xBFU))
                break;
            ++good;
        }
        if (good == length && length != 0) {
            out.append(name.data() + i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i += std::max<std::size_t>(good, 1);
        }
    }
    out += '"';
}

void put_number(std::string& out, std::uint64_t n)
{
    out += std::to_string(n);
}

}  // namespace

std::size_t point_slot(double g, bool fails)
{
    if (g < 0)
        return 0;  // a negative grade's text is negative too
    if (!(g < 100))
        return point_slots - 1;
    // The whole part of the text: none before the point of a grade under
    // 10^-4, whose text has an exponent.
    char text[32];
    const char* const end = put_grade(text, text + sizeof text, g);
    std::size_t whole = 0;
    for (const char* p = text; p != end && *p >= '0' && *p <= '9'; ++p)
        whole = 10 * whole + static_cast<std::size_t>(*p - '0');
    if (std::find(static_cast<const char*>(text), end, 'e') != end)
        whole = 0;
    if (fails && whole >= 60)
        whole = 59;
    return std::min(whole + 1, point_slots - 1);
}

void add_graded(Distribution& d, std::string_view name, double g)
{
    const bool fails = failing(g);
    add_at(d, point_slot(g, fails), fails, name, g);
}

void add_plain(Distribution& d, const Plain_record& r, std::uint64_t scaled,
               Middle_pair_function middle)
{
    if (scaled < pass_scaled) {
        // The text of the grade is that of S / 500 exactly: its whole part
        // is the point.
        add_at(d, static_cast<std::size_t>(1 + scaled / 500), true, r.name, 0);
        return;
    }
    if (scaled == pass_scaled) {
        // Rounding decides: a failing grade here is written "60", a passing
        // one too.
        double g;
        if (failing_grade(r, g))
            add_graded(d, r.name, g);
        else
            add_graded(d, r.name, 60);
        return;
    }
    // Above the pass mark scaled_grade may stop at a bound; S itself is the
    // midterm, twice the final and the median's middle pair, in hundredths.
    const std::pair<std::uint32_t, std::uint32_t> pair = middle(r.hundredths + 2, r.homework_count);
    const std::uint64_t s = std::uint64_t{r.hundredths[0]} + 2 * std::uint64_t{r.hundredths[1]} +
                            pair.first + pair.second;
    if (s >= top_scaled)
        add_at(d, point_slots - 1, false, r.name, 100);
    else
        add_at(d,
               static_cast<std::size_t>(1 + s / 500),
               false,
               r.name,
               s < near_scaled ? static_cast<double>(s) / 500 : 0);
}

void finish_distribution(Distribution& d)
{
    std::sort_heap(d.near.begin(), d.near.end(), before);
}

std::string distribution_json(const Distribution& d)
{
    std::string out = "{\"graded\":";
    put_number(out, d.graded);
    out += ",\"failing\":";
    put_number(out, d.failing);
    out += ",\"counts\":[";
    for (std::size_t i = 0; i < point_slots; ++i) {
        if (i != 0)
            out += ',';
        put_number(out, d.counts[i]);
    }
    out += "],\"near\":[";
    for (std::size_t i = 0; i < d.near.size(); ++i) {
        out += i == 0 ? "{\"name\":" : ",{\"name\":";
        put_json_string(out, d.near[i].name);
        out += ",\"grade\":";
        char text[32];
        out.append(text, put_grade(text, text + sizeof text, d.near[i].grade));
        out += '}';
    }
    out += "],\"near_count\":";
    put_number(out, d.near_count);
    out += d.partial ? ",\"partial\":true}" : ",\"partial\":false}";
    return out;
}

}  // namespace fails

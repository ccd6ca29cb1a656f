// SPDX-License-Identifier: MIT
#ifndef FAILS_TESTS_RANDOM_CLASS_H
#define FAILS_TESTS_RANDOM_CLASS_H

// Random class files for the tests that hold whole runs to the plain way.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support.h"

namespace fails {

// Random classes shaped to reach every fast path: names of 1 to 40 bytes
// that share prefixes, equal names, NUL and high bytes, homework lists of
// 1 to 40 grades with zeros of both signs, grades near 60 and near the
// edges of the short way of writing a grade, separators of every kind,
// and now and then a student without homework or an unreadable record.
class Random_class {
public:
    explicit Random_class(std::uint64_t seed) : rng_(seed) {}

    // A class of the given size; a plain one has most of its records in the
    // form most class files have: one space between fields, a line feed
    // after the last, grades of a few digits and decimals. Every name
    // begins with prefix.
    std::string make(std::size_t students, int failing_percent, bool plain = false,
                     const std::string& prefix = "")
    {
        plain_ = plain;
        prefix_ = prefix;
        names_.clear();
        std::string text;
        for (std::size_t i = 0; i < students; ++i) {
            text += name() + separator();
            if (pick(10) == 0) {
                text += (pick(2) == 0 ? zero_median() : near_sixty()) + "\n";
                continue;
            }
            const bool fails = static_cast<int>(pick(100)) < failing_percent;
            text += grade(fails) + separator() + grade(fails);
            const std::size_t homework =
                pick(300) == 0 ? 0 : 1 + (pick(4) == 0 ? pick(40) : pick(5));
            for (std::size_t h = 0; h < homework; ++h)
                text += separator() + grade(fails);
            text += pick(plain_ ? 20 : 3) == 0 ? separator() : "\n";
        }
        const char* const endings[] = {"", "", "", "Zed x 1 2\n", "Zed 50", "Ann Lee 50 60 70\n"};
        return text + endings[pick(6)];
    }

private:
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

    std::string name()
    {
        if (!names_.empty() && pick(8) == 0)
            return names_[pick(names_.size())];
        const std::string prefixes[] = {"",
                                        "A",
                                        "Ann",
                                        "Anne-Marie_Lee_Ng",
                                        "\xC3\xA9",
                                        std::string("N\0l", 3),
                                        "\xFF\xFE",
                                        "S",
                                        "Sam_",
                                        "a_thirty_byte_prefix_of_names_"};
        const char alphabet[] = "abcXYZ09_-.,;\x01\x1A\x7F\x80\xC3\xA9\xFF";
        std::string n = prefixes[pick(std::size(prefixes))];
        for (std::size_t k = pick(22); k > 0; --k)
            n += alphabet[pick(sizeof alphabet - 1)];
        if (n.empty() || n.size() > 40)
            n = "B" + n.substr(0, 39);
        n.insert(0, prefix_);
        names_.push_back(n);
        return n;
    }

    // A median of zero between zeros of both signs, which only -0 grades
    // beside it show: -0 + -0 + 0 is 0.
    std::string zero_median()
    {
        std::string text = "-0 -0";
        const std::size_t outer = pick(4);
        for (std::size_t h = 0; h < outer; ++h)
            text += " -5 5";
        for (std::size_t h = 1 + pick(30); h > 0; --h)
            text += pick(2) == 0 ? " -0" : " 0";
        return text;
    }

    // Grades a few places from 60 each, so that the grade is too.
    std::string near_sixty()
    {
        std::string text;
        char grade[40];
        for (std::size_t g = 3 + pick(3); g > 0; --g) {
            std::snprintf(grade, sizeof grade, " %.17g", nudged(60, static_cast<int>(pick(9)) - 4));
            text += grade;
        }
        return text.substr(1);
    }

    std::string separator()
    {
        if (plain_ && pick(20) != 0)
            return " ";
        const char* const kinds[] = {
            " ", " ", " ", "\t", "  ", "\n", "\r\n", "\r", " \n\t", "\v\f"};
        return kinds[pick(std::size(kinds))];
    }

    std::string grade(bool low)
    {
        char text[40];
        if (plain_ && pick(4) != 0) {
            // Around 60 in hundredths, where the grade lies about the
            // pass mark; or the edges of the plain form, inside and out.
            const char* const edges[] = {
                "999999", "1234567", "0.125", "007", "100", "5.", "60", "0", "1.05", "99999.99"};
            if (pick(4) == 0)
                return edges[pick(std::size(edges))];
            const std::size_t h = 5980 + pick(41);
            std::snprintf(text, sizeof text, "%zu.%02zu", h / 100, h % 100);
            std::string t = text;
            while (t.back() == '0')
                t.pop_back();
            if (t.back() == '.')
                t.pop_back();
            return t;
        }
        switch (pick(10)) {
        case 0:
            return pick(2) == 0 ? "0" : "-0";
        case 1: {
            // Near 60, a few places away on either side.
            std::snprintf(text, sizeof text, "%.17g", nudged(60, static_cast<int>(pick(9)) - 4));
            return text;
        }
        case 2: {
            const char* const edges[] = {"999999",
                                         "999999.4",
                                         "999999.5",
                                         "999998.5",
                                         "0.0001",
                                         "9.99995e-5",
                                         "-1e6",
                                         "1e300",
                                         "59.99995",
                                         "5.",
                                         "1e2",
                                         ".5",
                                         "-1e308",
                                         "+7"};
            return edges[pick(std::size(edges))];
        }
        case 3:
            std::snprintf(text, sizeof text, "%.17g", static_cast<double>(rng_() % 100000) / 1000);
            return text;
        default:
            return std::to_string(low ? pick(60) : 40 + pick(61));
        }
    }

    std::mt19937_64 rng_;
    std::vector<std::string> names_;
    bool plain_ = false;
    std::string prefix_;
};

}  // namespace fails

#endif

// SPDX-License-Identifier: MIT
#ifndef FAILS_DISTRIBUTION_H
#define FAILS_DISTRIBUTION_H

// The class at a glance: how many students a run graded and failed, how
// many stand at each whole point of grade, and who passes by less than 2
// points, gathered in the pass that judges each student and written as
// JSON for the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader.h"

namespace fails {

// The slots of the counts: below 0, each whole point from 0 to 99, and 100
// and above.
const std::size_t point_slots = 102;

// The most students passing by less than 2 points that are named; the rest
// are counted.
const std::size_t near_named = 100;

// A student who passes by less than 2 points: one who passes at point 60
// or 61 (point_slot), so that the grade the report would write is below
// 62 (61.99996, written 62, is not); the name, a grade whose text (as %g
// writes it) is the one the report would write, and the place among such
// students in the order they were added.
struct Near_student {
    std::string name;
    double grade;
    std::uint64_t order;
};

// What the students graded so far make: graded and failing are counts of
// students; counts[0] those whose point is below 0, counts[1 + p] those at
// point p, counts[101] those at 100 and above; near holds at most
// near_named of the near_count students passing by less than 2 points, the
// first in name order (equal names in the order added), in name order once
// finish_distribution has run; partial is the run's to say that the reading
// stopped before the end of the class file.
struct Distribution {
    std::uint64_t graded = 0;
    std::uint64_t failing = 0;
    std::array<std::uint64_t, point_slots> counts{};
    std::vector<Near_student> near;
    std::uint64_t near_count = 0;
    bool partial = false;
};

// Returns the slot of counts for a student graded g who fails where fails
// is true (g < 60): the slot of the whole part of the number the report
// writes for g (%g, six significant digits), except that a failing student
// whose grade is written "60" (59.99996 and up) is counted at 59, on the
// failing side, with the report that names the student. NaN, which
// passes, is counted at 100 and above.
std::size_t point_slot(double g, bool fails);

// Adds to d the student named name, graded g (the bits of grade(s)).
// Throws std::bad_alloc where a name to keep finds no room.
void add_graded(Distribution& d, std::string_view name, double g);

// Adds to d the student of the plain record r, whose scaled_grade(r) is
// scaled, judged as the report judges it; middle finds the middle pair of
// its homework grades, as middle_pair does (reader.h's middle_pair_at).
// Throws as add_graded does.
void add_plain(Distribution& d, const Plain_record& r, std::uint64_t scaled,
               Middle_pair_function middle = middle_pair);

// Puts the named students of d in name order, equal names in the order
// added; nothing may be added to d after it.
void finish_distribution(Distribution& d);

// Returns d, finished, as a JSON object: {"graded":N,"failing":N,
// "counts":[102 numbers],"near":[{"name":"...","grade":G},...],
// "near_count":N,"partial":true or false}, each grade the number the
// report writes, each name's bytes as UTF-8 with every byte that is no
// part of a well-formed character (each maximal ill-formed part) written
// as U+FFFD, as a browser's decoder shows it.
std::string distribution_json(const Distribution& d);

}  // namespace fails

#endif

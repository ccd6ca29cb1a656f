// SPDX-License-Identifier: MIT
// The tests' model of the program's reading of a class file, held to the
// cases of the manual page and to what the program reads of names that
// begin like numbers.
// Usage: node --test tests/class_reading_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const { read_class } = require(path.join(__dirname, "class_reading.js"));

const student = (name, midterm, final, ...homework) => ({ name, midterm, final, homework });

test("read_class reads records as the program does", () => {
    const cases = [
        ["", [], null],
        ["Carol 50 60 40 55 70\nAlice 90 80 70 85\nBob   40 50 60 55 45\n",
         [student("Carol", "50", "60", "40", "55", "70"), student("Alice", "90", "80", "70", "85"),
          student("Bob", "40", "50", "60", "55", "45")], null],
        ["Ann\t5.\v.5\f-7\r\n1e2 Bo\r2.5E-1 +3 4", [student("Ann", "5.", ".5", "-7", "1e2"),
                                                   student("Bo", "2.5E-1", "+3", "4")], null],
        // A name that begins like a number loses its start to the homework
        // before it: a grade where the start holds a digit, nothing where
        // it is a sign or a point.
        ["A 1 2 70 3M 80 90", [student("A", "1", "2", "70", "3"), student("M", "80", "90")], null],
        ["A 1 2 70 42nd_Street 50 50 50", [student("A", "1", "2", "70", "42"), student("nd_Street", "50", "50", "50")], null],
        ["A 1 2 70 -Anne 80 90 1", [student("A", "1", "2", "70"), student("Anne", "80", "90", "1")], null],
        ["A 1 2 70 - Bob 50 50 50", [student("A", "1", "2", "70"), student("Bob", "50", "50", "50")], null],
        ["A 1 2 70 .e5 50 50 50", [student("A", "1", "2", "70"), student("e5", "50", "50", "50")], null],
        ["A 1 2 70 +-x 50 50 50", [student("A", "1", "2", "70"), student("-x", "50", "50", "50")], null],
        ["A 1 2 0x1A 50 50 50", [student("A", "1", "2", "0"), student("x1A", "50", "50", "50")], null],
        ["A 1 2 70 1.2.3 Bob 50 50 50", [student("A", "1", "2", "70", "1.2", ".3"), student("Bob", "50", "50", "50")], null],
        // What fits the form but is no number ends the homework, lost.
        ["A 1 2 70 1e Bob 50 50 50", [student("A", "1", "2", "70"), student("Bob", "50", "50", "50")], null],
        ["A 1 2 70 1e999 Bob 50 50 50", [student("A", "1", "2", "70"), student("Bob", "50", "50", "50")], null],
        ["A 1 2 inf 50 50 50", [student("A", "1", "2"), student("inf", "50", "50", "50")], null],
        // A midterm or final that does not read stops the reading.
        ["Ann 50 50 6O 70", [student("Ann", "50", "50", "6")], "O"],
        ["Ann 1e 50 60", [], "Ann"],
        ["Ann 50", [], "Ann"],
        ["Ann 50 1e999 3", [], "Ann"],
    ];
    for (const [text, students, stopped] of cases)
        assert.deepStrictEqual(read_class(text), { students, stopped }, JSON.stringify(text));
});

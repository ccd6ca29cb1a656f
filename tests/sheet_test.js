// SPDX-License-Identifier: MIT
// The rules by which the page makes a class file of a spreadsheet's
// export: the sheet read, the heading row and roles proposed, the cells
// taken exactly, blanks and non-numbers under each choice, names joined.
// Usage: node --test tests/sheet_test.js (with Papa Parse in node_modules/)
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const Papa = require(path.join(__dirname, "..", "node_modules", "papaparse"));
const sheet = require(path.join(__dirname, "..", "web", "sheet.js"));

const read = (text) => sheet.read_sheet(text, Papa);
const defaults = { skipped: new Set(), blank_exam: "omit", blank_homework: "omit", not_number: "omit" };
// The class file of text with the roles proposed and the choices given.
function made(text, choices = {}) {
    const s = read(text);
    return sheet.make_class(s, { ...sheet.propose(s), ...defaults, ...choices });
}

test("read_sheet finds the delimiter and reads fields as a spreadsheet writes them", () => {
    const cases = [
        ["Ann,50,60,70\nBob,40,50,60\n", ",", [["Ann", "50", "60", "70"], ["Bob", "40", "50", "60"]]],
        ["Ann;50,5;60;70\nBob;40;50,5;60\n", ";", [["Ann", "50,5", "60", "70"], ["Bob", "40", "50,5", "60"]]],
        ["Ann\t50\t60\t70\nBob\t40\t50\t60", "\t", [["Ann", "50", "60", "70"], ["Bob", "40", "50", "60"]]],
        ['"Lee, Ann",50,60\r\n"Say ""Bo""",1,2\r\n', ",", [["Lee, Ann", "50", "60"], ['Say "Bo"', "1", "2"]]],
        ["\ufeffName;Mid\r\nAnn;5\r\n", ";", [["Name", "Mid"], ["Ann", "5"]]],
        ["Ann,1,2\n\nBob,3,4\n", ",", [["Ann", "1", "2"], [""], ["Bob", "3", "4"]]],
    ];
    for (const [text, delimiter, rows] of cases) {
        const s = read(text);
        assert.strictEqual(s.delimiter, delimiter, JSON.stringify(text));
        assert.deepStrictEqual(s.rows, rows, JSON.stringify(text));
    }
});

test("sheet_text reads UTF-8, and Windows-1252 where the bytes are not UTF-8", () => {
    assert.deepStrictEqual(sheet.sheet_text(new Uint8Array([0xef, 0xbb, 0xbf, 0x41, 0xc3, 0xa9])),
                           { text: "A\u00e9", encoding: "utf-8" });
    assert.deepStrictEqual(sheet.sheet_text(new Uint8Array([0x41, 0xe9])), { text: "A\u00e9", encoding: "windows-1252" });
});

test("propose takes a first row of text over numbers as headings, and roles from them", () => {
    const cases = [
        ["Name,Midterm,Final,HW1,HW2\nAnn,1,2,3,4\n", true, ["name", "midterm", "final", "homework", "homework"]],
        ["Student ID,First Name,Last Name,E-mail,Section,Mid-term (100 pts),Final Exam,Quiz 1,Assignment2\n" +
         "7,Ann,Lee,a@b,A,1,2,3,4\n",
         true, ["omit", "name", "name", "omit", "omit", "midterm", "final", "homework", "homework"]],
        ["STUDENT,MID,FINAL,hw 1 (10 points)\nAnn,1,2,3\n", true, ["name", "midterm", "final", "homework"]],
        // Headings that name no role: by position.
        ["Who,A,B,C,D\nAnn,1,2,3,4\n", true, ["name", "midterm", "final", "homework", "homework"]],
        // No heading row: by position, text columns after the name left out.
        ["7,Ann,x,50,60,70\n8,Bob,y,40,50,60\n", false, ["midterm", "name", "omit", "final", "homework", "homework"]],
        ["Ann,50,60,70\nBob,40,50,60\n", false, ["name", "midterm", "final", "homework"]],
        // A row of text over text is no heading row.
        ["Ann,Lee\nBob,Ray\n", false, ["name", "omit"]],
    ];
    for (const [text, heading, roles] of cases) {
        assert.deepStrictEqual(sheet.propose(read(text)), { heading, roles }, JSON.stringify(text));
    }
});

test("make_class writes each grade as its cell holds it, a decimal comma made a point", () => {
    const cases = [
        ["Ann,50,60,70,80\n", "Ann 50 60 70 80\n"],
        ["Ann, 50.50 , 007 ,1e2,-3\n", "Ann 50.50 007 1e2 -3\n"],
        ["Ann;50,5;60;70,25\n", "Ann 50.5 60 70.25\n"],
        ['Ann,"50,5",60,70\n', "Ann 50.5 60 70\n"],
        ["Ann\t50,5\t60\t,5\n", "Ann 50.5 60 .5\n"],
    ];
    for (const [text, want] of cases) assert.strictEqual(made(text).text, want, JSON.stringify(text));
    assert.strictEqual(made("Ann;50,5;60;70\n").comma_decimals, true);
    assert.strictEqual(made("Ann,50,60,70\n").comma_decimals, false);
});

test("make_class joins the name columns with _ and turns spaces in a name into _", () => {
    const text = "First,Last,Mid,Final,HW\nAnn Marie,Lee,1,2,3\n,Ray,4,5,6\nBo,,7,8,9\n\"Lee, Ann\",,1,2,3\n";
    assert.strictEqual(made(text).text, "Ann_Marie_Lee 1 2 3\nRay 4 5 6\nBo 7 8 9\nLee,_Ann 1 2 3\n");
});

test("make_class leaves out or zeroes blanks and non-numbers as chosen, and says so", () => {
    const text = "Name,Mid,Final,HW1,HW2\nAnn,,60,70,80\nBob,40,50,,55\nCy,30,abs,20,\nDee,1,2,,\n";
    const cases = [
        [{}, "Bob 40 50 55\n",
         [[2, "Ann", "Mid is blank"], [4, "Cy", "Final (abs) is not a number"], [5, "Dee", "it has no homework grade"]],
         [[3, "Bob", "HW1 is blank: left out of the homework"]]],
        [{ blank_exam: "zero" }, "Ann 0 60 70 80\nBob 40 50 55\n",
         [[4, "Cy", "Final (abs) is not a number"], [5, "Dee", "it has no homework grade"]],
         [[2, "Ann", "Mid is blank: taken as 0"], [3, "Bob", "HW1 is blank: left out of the homework"]]],
        [{ blank_homework: "zero", not_number: "zero" }, "Bob 40 50 0 55\nCy 30 0 20 0\nDee 1 2 0 0\n",
         [[2, "Ann", "Mid is blank"]],
         [[3, "Bob", "HW1 is blank: taken as 0"], [4, "Cy", "Final (abs) is not a number: taken as 0"],
          [4, "Cy", "HW2 is blank: taken as 0"], [5, "Dee", "HW1 is blank: taken as 0"],
          [5, "Dee", "HW2 is blank: taken as 0"]]],
    ];
    for (const [choices, want, left, changed] of cases) {
        const m = made(text, choices);
        assert.strictEqual(m.text, want, JSON.stringify(choices));
        assert.deepStrictEqual(m.left_out.map((l) => [l.row, l.name, l.why]), left, JSON.stringify(choices));
        assert.deepStrictEqual(m.changed.map((c) => [c.row, c.name, c.what]), changed, JSON.stringify(choices));
        assert.strictEqual(m.students, want.split("\n").length - 1);
    }
});

test("make_class takes the rows and roles the teacher keeps", () => {
    const text = "Name,Mid,Final,HW\nPoints possible,100,100,10\nAnn,1,2,3\n,4,5,6\n";
    const m = made(text, { skipped: new Set([2]) });
    assert.strictEqual(m.text, "Ann 1 2 3\n");
    assert.deepStrictEqual(m.left_out, [{ row: 4, name: "", why: "its name is blank" }]);
    const s = read(text);
    const none = sheet.make_class(s, { ...defaults, heading: false, roles: ["name", "midterm", "final", "omit"] });
    assert.deepStrictEqual(none.left_out.map((l) => [l.row, l.why]),
                           [[1, "Mid (text) is not a number"], [2, "it has no homework grade"],
                            [3, "it has no homework grade"], [4, "its name is blank"]].map(([r, w]) =>
                               [r, w.replace("Mid (text)", "column 2 (Mid)")]));
    const twice = sheet.make_class(s, { ...defaults, heading: true, roles: ["name", "midterm", "midterm", "homework"] });
    assert.strictEqual(twice.left_out[1].why, "more than one column is its midterm");
});

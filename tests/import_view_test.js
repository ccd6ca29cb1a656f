// SPDX-License-Identifier: MIT
// Which files open the import view at once, and which runs offer it: a run
// that stopped at its first record, on a line that a sheet's delimiter
// splits.
// Usage: node --test tests/import_view_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const view = require(path.join(__dirname, "..", "web", "import_view.js"));

test("is_sheet_name takes a spreadsheet's files and exports, in any case", () => {
    for (const name of ["grades.csv", "grades.TSV", "Book1.xlsx", "Macros.xlsm", "old.xls", "class.ods", "a.b.Csv"])
        assert.ok(view.is_sheet_name(name), name);
    for (const name of ["grades.txt", "students", "grades.csv.txt", "grades.xlsx.zip", "csv", ".odsx"])
        assert.ok(!view.is_sheet_name(name), name);
});

test("offers_import wants a stop at the first record, on a delimited line", () => {
    const bytes = (text) => new TextEncoder().encode(text);
    const stop = (line) => ({ status: 1, stop: { kind: "record", line, first: true }, hint: null, failing: 0 });
    const cases = [
        [stop(1), "Name,Mid,Final\nAnn,50,60\n", true],
        [{ status: 1, stop: { kind: "unreadable-record", line: 1, first: true }, hint: "headings", failing: 0 },
         "Name,Mid,Final\nAnn,50,60\n", true],
        [stop(1), "Name;Mid;Final\r\nAnn;50,5;60\r\n", true],
        [stop(1), "Ann Lee\t50\t60\t70\n", true],
        // Blank lines before the first record, counted as the program
        // counts them: a CR alone ends a line too.
        [stop(3), "\n  \r\nID\tName\n", true],
        [stop(3), "\r\rName,Mid\n", true],
        [stop(2), "\r\rName,Mid\n", false],
        // A stop past the first record: the file is a class file with a
        // fault in it.
        [stop(2), "Ann 50 60 70\nBob,40,50\n", false],
        // Headings separated by spaces read as a sheet of one column.
        [stop(1), "Name Midterm Final HW1\nAnn 50 60 70\n", false],
        [stop(1), "Ann 50 x 70\n", false],
        // A class file that read through, or stopped for no record.
        [{ status: 0, stop: null, hint: null, failing: 0 }, "Ann,50,60\n", false],
        [{ status: 1, stop: { kind: "no-homework", line: 1, first: true }, hint: null, failing: 0 }, "Ann,1 2\n", false],
        [{ status: 1, stop: { kind: "read", line: 0, first: false }, hint: null, failing: 0 }, "", false],
        [stop(1), "   \n", false],
    ];
    for (const [outcome, text, want] of cases)
        assert.strictEqual(view.offers_import(outcome, bytes(text)), want, JSON.stringify([outcome.stop, text]));
});

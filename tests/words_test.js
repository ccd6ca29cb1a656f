// SPDX-License-Identifier: MIT
// What the page says of a run, from its outcome as data, and of its own
// failures; and what it shows of the report and the messages.
// Usage: node --test tests/words_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const words = require(path.join(__dirname, "..", "web", "words.js"));

const stop = (kind, line, name, joined = null) => ({ kind, line, first: line === 1, name, joined });
const outcome = (status, s, hint, failing) => ({ status, stop: s, hint, failing });

test("status_words says each outcome as the page's status", () => {
    const cases = [
        [outcome(0, null, null, 0), "No student failing"],
        [outcome(0, null, null, 1), "1 student failing"],
        [outcome(0, null, null, 71618), "71,618 students failing"],
        [outcome(1, stop("unreadable-record", 2, "Ann", "Ann_Lee"), "name-with-spaces", 1),
         "Stopped at line 2: a name cannot hold spaces (Ann_Lee)"],
        [outcome(1, stop("unreadable-record", 1, "Name"), "headings", 0),
         "Stopped at line 1: it looks like a row of column headings"],
        [outcome(1, stop("unreadable-record", 1, "a,b,c"), "comma-separated", 0),
         "Stopped at line 1: the fields look comma-separated"],
        [outcome(1, stop("unreadable-record", 1, "a;b;c"), "semicolon-separated", 0),
         "Stopped at line 1: the fields look semicolon-separated"],
        [outcome(1, stop("unreadable-record", 3, "Bob"), "decimal-comma", 0),
         "Stopped at line 3: the grades look written with a decimal comma"],
        [outcome(1, stop("unreadable-record", 2, "Bob"), null, 1),
         "Stopped at line 2: Bob: its midterm or final grade is missing or not a number"],
        // A name as the program shows it, its reordering controls made visible.
        [outcome(1, stop("unreadable-record", 2, "Ann\u202e"), null, 0),
         "Stopped at line 2: Ann\\u202E: its midterm or final grade is missing or not a number"],
        [outcome(1, stop("no-homework", 2, "Dave"), null, 0), "No homework: line 2: Dave"],
        [outcome(1, stop("read-error", null, null), null, 0), "The file could not be read"],
        [outcome(1, stop("write-error", null, null), null, 0), "The report could not be written"],
        [outcome(1, stop("memory", null, null), null, 0), "Out of memory: the class file is too large for this browser"],
        // A program that wrote no outcome: its status alone.
        [outcome(1, null, null, null), "The program ended with status 1"],
    ];
    for (const [o, want] of cases) assert.strictEqual(words.status_words(o), want, JSON.stringify(o));
});

test("report_cut_words says which students a stopped report holds", () => {
    assert.strictEqual(words.report_cut_words(outcome(1, stop("unreadable-record", 5, "x"), null, 2)),
                       "the report of the students before line 5");
    assert.strictEqual(words.report_cut_words(outcome(1, stop("no-homework", 5, "x"), null, 0)), "");
    assert.strictEqual(words.report_cut_words(outcome(0, null, null, 2)), "");
});

test("page_error_words puts the page's words first, the browser's after", () => {
    const cases = [
        ["changed", "big.txt", "", "big.txt changed while it was read: choose it again"],
        ["changed", "big.txt", "The object can not be found here.",
         "big.txt changed while it was read: choose it again (The object can not be found here.)"],
        ["too-large", "big.txt", 2 ** 31 + 1, "big.txt is larger than 2 GiB (2,147,483,649 bytes): the page reads " +
         "class files of up to 2 GiB (2,147,483,648 bytes); run the program itself on it"],
        ["stopped", "a.txt", "", "The program stopped before the end of a.txt: choose it again"],
        ["unreadable", "folder", "The object can not be found here.", "folder could not be read: it may be a " +
         "folder, or have changed or moved since it was chosen (The object can not be found here.)"],
        ["many-files", "", 2, "The page takes one class file at a time: 2 files were dropped; drop one"],
        ["no-program", "a.txt", "it did not start", "The program could not run: it did not start"],
        // A file's name shown cut, its reordering controls visible.
        ["memory", "\u202e" + "x".repeat(300), "",
         "\\u202E" + "x".repeat(197) + "... (303 bytes) is too large for this browser's memory"],
    ];
    for (const [reason, name, detail, want] of cases)
        assert.strictEqual(words.page_error_words(reason, name, detail), want, reason);
});

const bytes = (text) => new TextEncoder().encode(text);

test("shown_report cuts each long name, with its length, before its grade", () => {
    const long = "\u00e9".repeat(150);  // 300 bytes: cut after 200, never inside a character
    const report = words.shown_report(bytes("Ann 45\n" + long + " 12.5\nBob\u202e 45\n"));
    assert.strictEqual(report.text, "Ann 45\n" + "\u00e9".repeat(100) + "... (300 bytes) 12.5\nBob\\u202E 45\n");
    assert.strictEqual(report.lines, 3);
    assert.strictEqual(report.size, "(3 lines, " + (7 + 306 + 10) + " bytes)");
    assert.strictEqual(report.more, "");
    // A name of 201 bytes whose last character straddles the cut.
    const straddling = words.shown_report(bytes("a".repeat(199) + "\u00e9 1\n")).text;
    assert.strictEqual(straddling, "a".repeat(199) + "... (201 bytes) 1\n");
});

test("shown_report shows the first lines and says how many more", () => {
    const report = words.shown_report(bytes("A 1\nB 2\nC 3\n"), 2);
    assert.strictEqual(report.text, "A 1\nB 2\n");
    assert.strictEqual(report.more, "…and 1 more line: save the report to see them all.");
    assert.deepStrictEqual(words.shown_report(new Uint8Array(0)),
                           { text: "", lines: 0, more: "", size: "(0 lines, 0 bytes)" });
    // Told how many lines the report has, it says so, as counting them
    // would, and shows the same lines.
    for (const shown of [2, 3, 5])
        assert.deepStrictEqual(words.shown_report(bytes("A 1\nB 2\nC 3\n"), shown, 3),
                               words.shown_report(bytes("A 1\nB 2\nC 3\n"), shown));
    assert.strictEqual(words.shown_report(bytes("A 1\nB 2\nC 3\n"), 2, 7).more,
                       "…and 5 more lines: save the report to see them all.");
});

test("shown_report takes a name of 100 MiB at once", () => {
    const line = new Uint8Array((100 << 20) + 3).fill(65);
    line.set(bytes(" 0\n"), 100 << 20);
    const started = Date.now();
    assert.strictEqual(words.shown_report(line).text, "A".repeat(200) + "... (104,857,600 bytes) 0\n");
    assert.ok(Date.now() - started < 2000);
});

test("shown_messages keeps the program's messages, their reordering controls visible", () => {
    assert.strictEqual(words.shown_messages(bytes("fails: line 2: Ann\u2067: midterm or final grade missing\n")),
                       "fails: line 2: Ann\\u2067: midterm or final grade missing\n");
});

// SPDX-License-Identifier: MIT
// What the page shows of a class file's or a sheet's text: long texts cut
// with their length, reordering controls made visible, nothing else
// changed.
// Usage: node --test tests/shown_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const shown = require(path.join(__dirname, "..", "web", "shown.js"));

test("cut keeps a text of at most the bound and cuts a longer one with its length", () => {
    const cases = [
        ["", 10, ""],
        ["abcdefghij", 10, "abcdefghij"],
        ["abcdefghijk", 10, "abcdefghij... (11 bytes)"],
        // Two-byte characters: never half of one.
        ["\u00e9".repeat(6), 11, "\u00e9".repeat(5) + "... (12 bytes)"],
        ["\u00e9".repeat(5), 10, "\u00e9".repeat(5)],
        // A character outside the basic plane is four bytes and two code units.
        ["ab\u{1F600}cd", 5, "ab... (8 bytes)"],
        ["ab\u{1F600}cd", 6, "ab\u{1F600}... (8 bytes)"],
        ["x".repeat(1234), 3, "xxx... (1,234 bytes)"],
    ];
    for (const [text, bytes, want] of cases)
        assert.strictEqual(shown.cut(text, bytes), want, JSON.stringify([text, bytes]));
});

test("cut takes a 100 MiB line at once", () => {
    const line = "A".repeat(100 << 20) + " 0";
    assert.strictEqual(shown.cut(line), "A".repeat(shown.shown_bytes) + "... (104,857,602 bytes)");
});

test("utf8_length counts as an encoder writes", () => {
    for (const text of ["", "abc", "\u00e9\u20ac\u{1F600}", "a\ud800b", "\udc00"])
        assert.strictEqual(shown.utf8_length(text), new TextEncoder().encode(text).length, JSON.stringify(text));
});

test("visible writes the reordering controls as escapes and leaves the rest", () => {
    const cases = [
        ["Ann\u202e 45", "Ann\\u202E 45"],
        ["\u202a\u202b\u202c\u202d\u2066\u2067\u2068\u2069", "\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"],
        // Neighbours of the ranges, and marks that reorder nothing after them.
        ["\u2029\u202f\u2065\u206a\u200f\u00e9", "\u2029\u202f\u2065\u206a\u200f\u00e9"],
    ];
    for (const [text, want] of cases) assert.strictEqual(shown.visible(text), want, JSON.stringify(text));
});

test("shown_lines cuts each line and keeps the line feeds", () => {
    assert.strictEqual(shown.shown_lines("abcdef 1\n\u202e 2\n", 5), "abcde... (8 bytes)\n\\u202E 2\n");
});

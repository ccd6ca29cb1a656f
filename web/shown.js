// SPDX-License-Identifier: MIT
// Text from a class file or a sheet, made safe to show in the page: a long
// text is cut, with its length, as the program's messages cut a long name,
// since a browser may crash or stall drawing a single text of many
// megabytes; and the characters that reorder the text after them are shown
// as escapes, so that a name cannot turn a grade or a message around. What
// is saved keeps every byte. Runs in the page and under node.
"use strict";

(function (exports) {

// The most bytes of one text (a line, a cell) that the page shows.
const shown_bytes = 200;

// The controls of bidirectional text that reorder what follows them:
// embeddings and overrides (U+202A to U+202E) and isolates (U+2066 to
// U+2069).
const reordering = /[\u202a-\u202e\u2066-\u2069]/g;

// The bytes of the code point that begins at text[i] in UTF-8, and how
// many code units it takes; a lone surrogate is taken as U+FFFD, as an
// encoder writes it.
function code_point(text, i) {
    const c = text.charCodeAt(i);
    if (c < 0x80) return [1, 1];
    if (c < 0x800) return [2, 1];
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
        const d = text.charCodeAt(i + 1);
        if (d >= 0xdc00 && d <= 0xdfff) return [4, 2];
    }
    return [3, 1];
}

// Returns the length of text in UTF-8, in bytes.
function utf8_length(text) {
    let bytes = 0;
    for (let i = 0; i < text.length;) {
        const [n, units] = code_point(text, i);
        bytes += n;
        i += units;
    }
    return bytes;
}

// Returns text as it is where it holds at most bytes bytes of UTF-8; else
// its first characters of at most that many bytes, never half a
// character, followed by "... (N bytes)", N its whole length.
function cut(text, bytes = shown_bytes) {
    // No text of fewer code units than a quarter of the bound can be longer.
    if (text.length * 3 <= bytes) return text;
    let taken = 0;
    let i = 0;
    while (i < text.length) {
        const [n, units] = code_point(text, i);
        if (taken + n > bytes) break;
        taken += n;
        i += units;
    }
    if (i === text.length) return text;
    return text.slice(0, i) + "... (" + utf8_length(text).toLocaleString("en") + " bytes)";
}

// Returns text with each control that reorders the text after it written
// as its escape, \u202E for U+202E.
function visible(text) {
    return text.replace(reordering, (c) => "\\u" + c.charCodeAt(0).toString(16).toUpperCase());
}

// Returns text as the page shows it: cut to bytes, its reordering controls
// visible.
function shown(text, bytes = shown_bytes) {
    return visible(cut(text, bytes));
}

// Returns the lines of text as the page shows them, each cut to bytes; the
// line feeds stay.
function shown_lines(text, bytes = shown_bytes) {
    return text.split("\n").map((line) => shown(line, bytes)).join("\n");
}

Object.assign(exports, { shown_bytes, utf8_length, cut, visible, shown, shown_lines });
})(typeof module !== "undefined" ? module.exports : (self.failsShown = {}));

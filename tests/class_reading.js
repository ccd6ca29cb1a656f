// SPDX-License-Identifier: MIT
// The program's reading of a class file, as its manual page gives it, for
// the tests of the page's rules: records of a name (a run of bytes that
// are not whitespace: space, tab, line feed, vertical tab, form feed,
// carriage return), a midterm and a final grade and homework grades while
// the text reads as one. A grade is read greedily, as far as the text fits
// a numeral's form (a sign, digits with at most one point among them, an
// exponent letter after a digit, its sign, digits), so a name that begins
// like a number loses that start to the homework before it: a start that
// holds a digit is one more grade ("3M": 3, then the name M), a sign or a
// point alone is lost ("-Anne": Anne); what fits the form but is no number
// ("1e", "+", ".") or is too large for a double (1e999) ends the homework,
// and as a midterm or final stops the reading. Text outside ASCII is never
// whitespace nor part of a numeral, so reading the text's code units reads
// its bytes.
"use strict";

const space = (ch) => ch === " " || (ch >= "\t" && ch <= "\r");
const digit = (ch) => ch >= "0" && ch <= "9";

// How many characters of text from i a numeral's form takes.
function numeral_length(text, i) {
    let j = i;
    if (text[j] === "+" || text[j] === "-") ++j;
    let digits = false;
    let point = false;
    for (;;) {
        if (digit(text[j])) digits = true;
        else if (text[j] === "." && !point) point = true;
        else break;
        ++j;
    }
    if (digits && (text[j] === "e" || text[j] === "E")) {
        ++j;
        if (text[j] === "+" || text[j] === "-") ++j;
        while (digit(text[j])) ++j;
    }
    return j - i;
}

// The students that text gives the program, with their grades as the text
// writes them: { students: [{ name, midterm, final, homework }], stopped },
// stopped the name of the record at which the reading stopped, or null.
function read_class(text) {
    let i = 0;
    const skip = () => {
        while (i < text.length && space(text[i])) ++i;
    };
    // A grade's text, or null where none reads (what the form took is
    // consumed all the same).
    const grade = () => {
        skip();
        const n = numeral_length(text, i);
        const t = text.slice(i, i + n);
        i += n;
        return /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t) && Number.isFinite(Number(t)) ? t : null;
    };
    const students = [];
    for (;;) {
        skip();
        if (i >= text.length) return { students, stopped: null };
        const start = i;
        while (i < text.length && !space(text[i])) ++i;
        const name = text.slice(start, i);
        const midterm = grade();
        const final = midterm === null ? null : grade();
        if (final === null) return { students, stopped: name };
        const homework = [];
        for (let g = grade(); g !== null; g = grade()) homework.push(g);
        students.push({ name, midterm, final, homework });
    }
}

module.exports = { read_class };

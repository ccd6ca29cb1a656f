// SPDX-License-Identifier: MIT
// A large class file run as parts, each in a worker of its own: where a
// part may begin, whether a part's run ended well, the parts' outcomes
// made the one run's, and their reports cut into ranges of names, which
// the program merges side by side.
// A part begins only where the program, reading the whole file, would
// begin a record after a whole one: after a line feed, at a byte that is
// no whitespace and can begin no number, so that the grades before it end
// there. The program's reading of a record depends on nothing before it,
// so each part reads as the whole file would there. Parts whose runs all
// end well, with nothing said, make the whole file's report and outcome;
// any other must be run again as one file, as only that run says what is
// wrong in the words and lines of the file. Runs in the page and under
// node.
"use strict";

(function (exports) {

// Whether the byte b may begin a part: no whitespace (space, tab, line
// feed, vertical tab, form feed, carriage return), nor a byte that may
// begin a number (a digit, a sign, a point).
function may_begin_part(b) {
    const space = b === 0x20 || (b >= 0x09 && b <= 0x0d);
    const numeral = (b >= 0x30 && b <= 0x39) || b === 0x2b || b === 0x2d || b === 0x2e;
    return !space && !numeral;
}

// Returns the first place at or after from in bytes where a part may
// begin: just after a line feed, at a byte that may_begin_part; -1 where
// bytes holds none.
function part_start(bytes, from) {
    for (let i = Math.max(from, 1); i < bytes.length; ++i) {
        if (bytes[i - 1] === 0x0a && may_begin_part(bytes[i])) return i;
    }
    return -1;
}

// The most students near the mark that an outcome names, as the program
// names them: the first by name.
const near_named = 100;

// Whether a part's run ended well: status 0, nothing stopped it, nothing
// said on standard error, a distribution whole.
function ended_well(result) {
    const o = result.outcome;
    return o !== undefined && o !== null && o.status === 0 && o.stop === null && o.hint === null &&
        result.messages.length === 0 && o.distribution !== undefined && o.distribution !== null &&
        o.distribution.partial === false;
}

// Where the line of the report r (lines "name grade\n" in byte order of
// names) that holds the byte at i begins, looking back no further than
// from.
function line_start(r, i, from) {
    while (i > from && r[i - 1] !== 0x0a) --i;
    return i;
}

// The name of the line of r that begins at i: its bytes up to its first
// space, or to its line's end.
function name_at(r, i) {
    let end = i;
    while (end < r.length && r[end] !== 0x20 && r[end] !== 0x0a) ++end;
    return r.subarray(i, end);
}

// Whether the bytes a come before the bytes b, a proper prefix first.
function bytes_before(a, b) {
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; ++i) {
        if (a[i] !== b[i]) return a[i] < b[i];
    }
    return a.length < b.length;
}

// Where the first line of the report r whose name does not come before
// name begins: r.length where there is none.
function first_not_before(r, name) {
    let low = 0, high = r.length;
    while (low < high) {
        const at = line_start(r, (low + high) >>> 1, low);
        if (bytes_before(name_at(r, at), name)) {
            let end = at;
            while (end < r.length && r[end] !== 0x0a) ++end;
            low = end + 1;
        } else {
            high = at;
        }
    }
    return Math.min(low, r.length);
}

// Returns the reports cut into count ranges of names, for each report the
// count + 1 places where its ranges begin and where the last ends: range
// j holds the lines whose names lie from the jth name taken, at even
// steps, from the longest report, up to the next, so that the ranges
// merged one by one and put end to end are the reports merged, equal
// names in one range.
function name_ranges(reports, count) {
    const longest = reports.reduce((a, b) => (b.length > a.length ? b : a), reports[0]);
    const names = [];
    for (let j = 1; j < count; ++j)
        names.push(name_at(longest, line_start(longest, Math.floor(longest.length * j / count), 0)));
    return reports.map((r) => [0].concat(names.map((name) => first_not_before(r, name)), [r.length]));
}

// Whether the text a comes before the text b in order of code points,
// which is the byte order of their UTF-8, a proper prefix first.
function text_before(a, b) {
    for (let i = 0, j = 0; i < a.length && j < b.length;) {
        const x = a.codePointAt(i), y = b.codePointAt(j);
        if (x !== y) return x < y;
        i += x > 0xffff ? 2 : 1;
        j += y > 0xffff ? 2 : 1;
    }
    return a.length < b.length;
}

// Returns the outcome of the whole file from the outcomes of its parts, in
// order, each of which ended_well; null where their students near the mark
// cannot be put in order, as a name shown with U+FFFD (bytes that are no
// character, or the character itself) no longer says its bytes.
function merge_outcomes(outcomes) {
    const first = outcomes[0].distribution;
    const d = {
        graded: 0, failing: 0, counts: first.counts.map(() => 0), near: [], near_count: 0,
        partial: false,
    };
    let failing = 0;
    const near = [];
    for (const o of outcomes) {
        const p = o.distribution;
        failing += o.failing;
        d.graded += p.graded;
        d.failing += p.failing;
        p.counts.forEach((c, i) => { d.counts[i] += c; });
        d.near_count += p.near_count;
        for (const s of p.near) {
            if (s.name.includes("\ufffd")) return null;
            near.push(s);
        }
    }
    // Each part's are in name order, equal names in the order added: a
    // stable sort keeps that across the parts.
    near.sort((a, b) => (text_before(a.name, b.name) ? -1 : text_before(b.name, a.name) ? 1 : 0));
    d.near = near.slice(0, near_named);
    return { status: 0, stop: null, hint: null, failing, distribution: d };
}

exports.may_begin_part = may_begin_part;
exports.part_start = part_start;
exports.ended_well = ended_well;
exports.first_not_before = first_not_before;
exports.name_ranges = name_ranges;
exports.merge_outcomes = merge_outcomes;
})(typeof module !== "undefined" ? module.exports : (self.failsParts = {}));

// SPDX-License-Identifier: MIT
// The class at a glance: its words, its bars of whole points or of bands
// of 5, the count axis' steps and the chart's geometry about the pass mark.
// Usage: node --test tests/overview_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const overview = require(path.join(__dirname, "..", "web", "overview.js"));

// A distribution's counts with the given students at each point (a point
// of -1 for below 0, 100 for 100 and above).
function counts(points) {
    const c = new Array(102).fill(0);
    for (const [point, n] of Object.entries(points)) c[Math.min(101, Math.max(0, Number(point) + 1))] += n;
    return c;
}

function distribution(graded, failing, near_count, partial = false) {
    return { graded, failing, near_count, near: [], partial, counts: counts({}) };
}

test("summary says how many were graded, fail and pass by less than 2 points", () => {
    const cases = [
        [distribution(87, 12, 3), "87 students graded: 12 fail (14 %); 3 pass by less than 2 points"],
        [distribution(1, 1, 0), "1 student graded: 1 fails (100 %); none pass by less than 2 points"],
        [distribution(2, 0, 1), "2 students graded: none fail; 1 passes by less than 2 points"],
        [distribution(1234567, 1, 2), "1,234,567 students graded: 1 fails (under 1 %); 2 pass by less than 2 points"],
        [distribution(1000, 999, 1), "1,000 students graded: 999 fail (over 99 %); 1 passes by less than 2 points"],
        [distribution(200, 1, 0), "200 students graded: 1 fails (1 %); none pass by less than 2 points"],
        [distribution(3, 1, 0, true),
         "3 students graded before the reading stopped: 1 fails (33 %); none pass by less than 2 points"],
        [distribution(0, 0, 0, true), "No student graded before the reading stopped"],
        [distribution(0, 0, 0), "No student graded"],
    ];
    for (const [d, want] of cases) assert.strictEqual(overview.summary(d), want);
    assert.strictEqual(overview.near_label(distribution(5, 0, 3)),
                       "3 students passed by less than 2 points; not in the report");
});

test("bars are whole points about the mark where the grades span 30 points or less", () => {
    const { bars, whole } = overview.bars(counts({ 50: 2, 59: 1, 60: 4, 75: 1 }));
    assert.strictEqual(whole, true);
    assert.deepStrictEqual([bars[0].from, bars[bars.length - 1].to], [50, 75]);
    assert.deepStrictEqual(bars.filter((b) => b.count > 0).map((b) => [b.label, b.count, b.failing]),
                           [["50", 2, true], ["59", 1, true], ["60", 4, false], ["75", 1, false]]);
    // A class all at one grade still shows both sides of the mark.
    const one = overview.bars(counts({ 80: 5 })).bars;
    assert.deepStrictEqual([one[0].from, one[one.length - 1].to], [57, 80]);
    // 30 points read as whole points, 31 as bands.
    assert.strictEqual(overview.bars(counts({ 41: 1, 71: 1 })).whole, true);
    assert.strictEqual(overview.bars(counts({ 40: 1, 71: 1 })).whole, false);
    const none = overview.bars(counts({})).bars;
    assert.deepStrictEqual([none[0].from, none[none.length - 1].to], [55, 64]);
});

test("bars are bands of 5 from 0 to 99 where the grades span more, and the ends set apart", () => {
    const { bars, whole } = overview.bars(counts({ [-1]: 3, 12: 1, 14: 2, 59: 1, 60: 1, 99: 1, 100: 7 }));
    assert.strictEqual(whole, false);
    assert.strictEqual(bars.length, 22);
    assert.deepStrictEqual(bars.map((b) => b.count).reduce((a, b) => a + b), 16);
    const by = (words) => bars.find((b) => b.words === words);
    assert.deepStrictEqual([by("below 0").count, by("below 0").failing, by("below 0").slots], [3, true, [0, 0]]);
    assert.deepStrictEqual([by("10 to 14").count, by("10 to 14").slots], [3, [11, 15]]);
    assert.deepStrictEqual([by("55 to 59").failing, by("60 to 64").failing], [true, false]);
    assert.deepStrictEqual([by("100 and above").count, by("100 and above").gap], [7, true]);
    assert.strictEqual(bars[1].gap, true);
    assert.deepStrictEqual(overview.table_rows({ bars: bars.slice(0, 2) }), [["below 0", "3", "fail"], ["0 to 4", "0", "fail"]]);
    assert.strictEqual(overview.bar_words(by("10 to 14")), "Grade 10 to 14: 3 students, failing");
});

test("the count axis steps in round numbers up to the largest count", () => {
    const cases = [[0, [0, 1]], [1, [0, 1]], [4, [0, 1, 2, 3, 4]], [7, [0, 2, 4, 6, 8]], [12, [0, 5, 10, 15]], [23, [0, 5, 10, 15, 20, 25]],
                   [91234, [0, 20000, 40000, 60000, 80000, 100000]], [300000, [0, 100000, 200000, 300000]]];
    for (const [largest, want] of cases) assert.deepStrictEqual(overview.count_ticks(largest), want, String(largest));
});

test("layout puts the pass mark between the last failing bar and the first passing one", () => {
    for (const points of [{ 50: 2, 61: 3 }, { 5: 1, 95: 1 }, { [-1]: 1, 59: 1, 60: 1, 100: 1 }, { 10: 91234, 70: 3 }]) {
        const made = overview.bars(counts(points));
        for (const width of [351, 780]) {
            const at = overview.layout(made, width, 240);
            const last_failing = at.bars.filter((b) => b.failing).pop();
            const first_passing = at.bars.find((b) => !b.failing && b.from === 60);
            assert.ok(at.pass_x > last_failing.x + last_failing.width - 1e-9, JSON.stringify(points));
            assert.ok(Math.abs(at.pass_x - first_passing.x) < 1e-9, JSON.stringify(points));
            assert.ok(at.bars.every((b) => b.x >= at.plot.left && b.x + b.width <= at.plot.right + 1e-9));
            // The tallest bar reaches no higher than the top of the axis.
            const tallest = Math.min(...at.bars.map((b) => b.y));
            assert.ok(tallest >= at.ticks[at.ticks.length - 1].y - 1e-9);
            // Room for the widest count beside the axis' title.
            const widest = at.ticks[at.ticks.length - 1].value.toLocaleString("en").length;
            assert.ok(at.plot.left >= 30 + 7 * widest);
            // Labels far enough apart to be read.
            const xs = at.labels.map((l) => l.x);
            assert.ok(xs.every((x, i) => i === 0 || x - xs[i - 1] >= 20), JSON.stringify([points, width, xs]));
        }
    }
});

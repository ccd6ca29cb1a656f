// SPDX-License-Identifier: MIT
// A class file run as parts: where a part may begin, and, with the page's
// own program (make page builds it), parts that all end well giving, their
// outcomes and reports made one, the whole file's report and outcome to
// the byte.
// Usage: node --test tests/parts_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const parts = require(path.join(__dirname, "..", "web", "parts.js"));

const bytes = (text) => new Uint8Array(Buffer.from(text, "latin1"));

test("part_start finds a line's first byte that begins no number nor space", () => {
    const cases = [
        ["a 1 2 3\nb 1 2 3\n", 0, 8],
        ["a 1 2 3\nb 1 2 3\n", 8, 8],
        ["a 1 2 3\nb 1 2 3\n", 9, -1],
        // The grades of a record that goes on on the next line.
        ["a 1\n2 3\n+4\n-5\n.6\nb 1 2 3\n", 0, 17],
        // Whitespace after the line feed: a record may go on after it.
        ["a 1 2 3\n b 1 2 3\n\tc\n\rd\n\ne 1 2 3", 0, 24],
        ["a 1 2 3\r\nb 1 2 3\n", 0, 9],
        // A name of any other byte.
        ["a 1 2 3\n_b\n\x01c\n\xffd\n", 0, 8],
        ["a 1 2 3\n_b\n", 9, -1],
        // Never at the file's first byte: that is the first part's.
        ["\nb 1 2 3\n", 0, 1],
        ["b 1 2 3", 0, -1],
        ["", 0, -1],
    ];
    for (const [text, from, want] of cases)
        assert.strictEqual(parts.part_start(bytes(text), from), want, JSON.stringify([text, from]));
});

// A seeded generator of 32-bit numbers (mulberry32).
function random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// The page's program under node: runs it on text, with args, as the page's
// worker does once the file is whole, and returns { status, outcome,
// report, messages } (outcome null for a merge).
const built = path.join(__dirname, "..", "build-page", "web", "simd128");
let program = null;
function page_program() {
    if (program !== null) return program;
    const glue = path.join(built, "fails_page.js");
    if (!fs.existsSync(glue)) throw new Error("no " + glue + ": make page builds it");
    globalThis.self = globalThis;
    globalThis.location = { href: "file://" + built + "/" };
    const createFails = new Function(fs.readFileSync(glue, "utf8") + "\nreturn createFails;")();
    const module = new WebAssembly.Module(fs.readFileSync(path.join(built, "fails_page.wasm")));
    program = { createFails, module };
    return program;
}

async function run(text, args = []) {
    const { createFails, module } = page_program();
    const made = await createFails({
        noInitialRun: true,
        instantiateWasm: (imports, done) => {
            WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
            return {};
        },
    });
    const FS = made.FS;
    let at = 0;
    const written = [[], []];
    const devices = [
        { read: (stream, heap, offset, length) => {
            const n = Math.min(length, text.length - at);
            heap.set(text.subarray(at, at + n), offset);
            at += n;
            return n;
        } },
        { write: (stream, heap, offset, length) => {
            written[0].push(Buffer.from(heap.slice(offset, offset + length)));
            return length;
        } },
        { write: (stream, heap, offset, length) => {
            written[1].push(Buffer.from(heap.slice(offset, offset + length)));
            return length;
        } },
    ];
    devices.forEach((ops, fd) => {
        const dev = FS.makedev(90 + fd, 0);
        FS.registerDevice(dev, Object.assign({ open: (s) => { s.seekable = false; }, close: () => {} }, ops));
        FS.mkdev("/dev/part-" + fd, dev);
    });
    for (let fd = 0; fd < 3; ++fd) FS.close(FS.getStream(fd));
    for (let fd = 0; fd < 3; ++fd) FS.open("/dev/part-" + fd, fd === 0 ? 0 : 1);
    const status = made.callMain(args);
    const outcome = args.length === 0 ? JSON.parse(new TextDecoder().decode(FS.readFile("/outcome.json"))) : null;
    return {
        status,
        outcome,
        report: new Uint8Array(Buffer.concat(written[0])),
        messages: new Uint8Array(Buffer.concat(written[1])),
    };
}

// The program's merge of reports: their bytes in turn, their sizes its
// arguments.
function merge_reports(reports) {
    return run(new Uint8Array(Buffer.concat(reports)), ["merge"].concat(reports.map((r) => String(r.length))));
}

test("the program's merge refuses reports not as long as they are said to be", async () => {
    for (const [text, sizes] of [["a 1\n", ["3"]], ["a 1\n", ["4", "1"]], ["a 1\nb 2\n", ["4"]]]) {
        const got = await run(bytes(text), ["merge"].concat(sizes));
        assert.strictEqual(got.status, 1, JSON.stringify([text, sizes]));
        assert.strictEqual(got.report.length, 0);
        assert.match(Buffer.from(got.messages).toString(), /^fails: the reports to merge are not as long as they were said to be\n$/);
    }
    const got = await run(bytes("b 1\na 2\n"), ["merge", "4", "4"]);
    assert.strictEqual(Buffer.from(got.report).toString(), "a 2\nb 1\n");
});

// A class file of count records of many kinds, from seed: plain ones, some
// near the pass mark, others with grades on lines of their own, written
// with exponents, signs or carriage returns; names of digits, of other
// bytes, or repeated; and, where faults holds, a record without homework
// or without a final grade.
function class_text(seed, count, faults) {
    const next = random(seed);
    const pick = (list) => list[Math.floor(next() * list.length)];
    const grade = () => (next() < 0.8 ? String(Math.floor(next() * 10000) / 100) : pick(["7e1", "+55", "60.", "100", "0"]));
    const records = [];
    for (let i = 0; i < count; ++i) {
        const name = next() < 0.005 ? "\xff" + i
            : pick(["Ann", "Bob", "Eve" + i, "Zo\xc3\xab", "_x" + i, "9lives", "n" + i, "\xf0\x9f\x98\x80", "\xef\xbf\xbf", "A\x01"]);
        const hw = [];
        for (let n = 1 + Math.floor(next() * 12); n > 0; --n) hw.push(grade());
        let grades = [grade(), grade()];
        // A grade of 60 or 61 for many: the students near the mark.
        if (next() < 0.3) grades = ["60", "61"], hw.splice(0, hw.length, String(60 + Math.floor(next() * 2)));
        const all = grades.concat(hw);
        const join = pick([" ", " ", " ", "\n", "  ", "\t"]);
        const end = pick(["\n", "\n", "\r\n", "\n\n", " \n"]);
        records.push(name + " " + all.join(join) + end);
    }
    if (faults) {
        const at = Math.floor(next() * count);
        records[at] = pick(["Lazy 70 80\n", "Short 70\n"]);
    }
    return bytes(records.join(""));
}

test("parts that all end well give the whole file's report and outcome", async () => {
    let merged = 0, again = 0;
    for (let seed = 1; seed <= 100; ++seed) {
        const text = class_text(seed, 40 + seed * 5, seed % 4 === 0);
        const whole = await run(text);
        // Parts from places chosen at random, each moved to where a part
        // may begin.
        const next = random(seed * 31);
        const starts = [0];
        for (let k = 1 + Math.floor(next() * 4); k > 0; --k) {
            const s = parts.part_start(text, Math.floor(next() * text.length));
            if (s > starts[starts.length - 1]) starts.push(s);
        }
        starts.push(text.length);
        const runs = [];
        for (let k = 0; k + 1 < starts.length; ++k) runs.push(await run(text.subarray(starts[k], starts[k + 1])));
        const outcome = runs.every(parts.ended_well) ? parts.merge_outcomes(runs.map((r) => r.outcome)) : null;
        if (outcome === null) {
            ++again;
            continue;
        }
        ++merged;
        assert.ok(parts.ended_well(whole), "seed " + seed + ": the whole file ends well as its parts do");
        const merge = await merge_reports(runs.map((r) => r.report));
        assert.strictEqual(merge.status, 0);
        assert.deepStrictEqual(merge.report, whole.report, "seed " + seed);
        assert.deepStrictEqual(outcome, whole.outcome, "seed " + seed);
    }
    // Both ways are taken.
    assert.ok(merged >= 40 && again >= 20, merged + " merged, " + again + " run again");
});

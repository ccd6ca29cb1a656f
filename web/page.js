// SPDX-License-Identifier: MIT
// The page: a class file chosen or dropped is run by the program in a
// worker, and its report, messages and status are shown; the report is
// saved with its exact bytes. The page reads the file itself and hands it
// to the worker in pieces, as a worker started from a page opened from its
// folder may not read a file in every browser.
"use strict";

// The report view shows this many lines; the saved report holds them all.
const shown_lines = 1000;
// The largest class file the page takes, and how it says so.
const largest = 2 * 1024 ** 3;
const largest_words = "2 GB";
// The file goes to the worker in pieces of this many bytes.
const piece_size = 16 * 1024 ** 2;
// A program that is not ready this long after it was started never will be.
const start_seconds = 15;

const $ = (id) => document.getElementById(id);
const input = $("class-file");
const zone = $("drop-zone");
const status = $("status");
const progress_row = $("progress-row");
const progress = $("progress");
const messages_part = $("messages-part");
const messages = $("messages");
const report_part = $("report-part");
const report = $("report");
const more = $("report-more");
const save = $("save-report");
const size = $("report-size");
const cut = $("report-cut");
// The program, compiled once for every run; null where it cannot be.
let compiled = null;
// The worker ready for the next class file, as a promise, and the run that
// uses it: a new choice ends the run before it.
let next_worker = null;
let current = null;
let saved_url = null;
function plural(n, one, many) {
    return n.toLocaleString("en") + " " + (n === 1 ? one : many);
}

// The number of lines of a text, each ended by a line feed.
function count_lines(bytes) {
    let n = 0;
    for (let i = bytes.indexOf(10); i !== -1; i = bytes.indexOf(10, i + 1)) ++n;
    return n;
}

// The bytes of the first n lines of a text.
function first_lines(bytes, n) {
    let i = -1;
    for (let lines = 0; lines < n; ++lines) {
        i = bytes.indexOf(10, i + 1);
        if (i === -1) return bytes;
    }
    return bytes.subarray(0, i + 1);
}

// The cause a hint gives for a record that stopped the reading, as the end
// of a headline, or "" where the messages hold no hint.
function hint_cause(lines) {
    for (const line of lines.slice(1)) {
        const said = line.replace(/^fails: /, "");
        let m = said.match(/^line \d+ (looks like a row of column headings)/);
        if (m) return "it " + m[1];
        m = said.match(/^(a name cannot hold spaces): join its parts (\(.*\))$/);
        if (m) return m[1] + " " + m[2];
        m = said.match(/^(the fields look \w+-separated|the grades look written with a decimal comma):/);
        if (m) return m[1];
    }
    return "";
}

// What the program's exit status and messages mean, in words.
function meaning(code, failing, lines) {
    if (code === 0)
        return failing === 0 ? "No student failing" : plural(failing, "student failing", "students failing");
    const said = (lines[0] || "").replace(/^fails: /, "");
    const stopped = said.match(/^(line \d+): (.*): midterm or final grade missing/);
    if (stopped) {
        const cause = hint_cause(lines) ||
                      stopped[2] + ": its midterm or final grade is missing or not a number";
        return "Stopped at " + stopped[1] + ": " + cause;
    }
    if (said.includes("has done no homework"))
        return "No homework: " + said.replace(/: student has done no homework$/, "");
    if (said.startsWith("read error"))
        return "The file could not be read";
    if (said === "out of memory")
        return "Out of memory: the class file is too large for this browser";
    return said || "The program ended with status " + code;
}

function reset() {
    status.removeAttribute("data-exit-status");
    status.removeAttribute("data-page-error");
    messages_part.hidden = true;
    report_part.hidden = true;
    messages.textContent = "";
    report.textContent = "";
    more.textContent = "";
    size.textContent = "";
    cut.textContent = "";
    progress.value = 0;
    save.removeAttribute("href");
    if (saved_url !== null) URL.revokeObjectURL(saved_url);
    saved_url = null;
}

// Ends a run that could not be made, for a reason outside the program:
// reason is short, for a script; words are for the teacher.
function page_error(reason, words) {
    progress_row.hidden = true;
    status.textContent = words;
    status.setAttribute("data-page-error", reason);
    performance.mark("fails-status");
}

function finish(result, run) {
    progress_row.hidden = true;
    const lines = count_lines(result.report);
    const said = new TextDecoder().decode(result.messages);
    const said_lines = said.split("\n");
    if (said.length > 0) {
        messages.textContent = said;
        messages_part.hidden = false;
    }
    // Names that are not UTF-8 show the replacement character; the saved
    // report keeps their bytes.
    report.textContent = new TextDecoder().decode(first_lines(result.report, shown_lines));
    report.hidden = lines === 0;
    if (lines > shown_lines)
        more.textContent = "…and " + plural(lines - shown_lines, "more line", "more lines") +
                           ": save the report to see them all.";
    saved_url = URL.createObjectURL(new Blob([result.report], { type: "text/plain" }));
    save.href = saved_url;
    size.textContent = "(" + plural(lines, "line", "lines") + ", " +
                       plural(result.report.length, "byte", "bytes") + ")";
    const stopped = (said_lines[0] || "").match(/^fails: (line \d+): .*midterm or final grade missing/);
    if (stopped) cut.textContent = "the report of the students before " + stopped[1];
    report_part.hidden = result.report.length === 0;
    status.textContent = meaning(result.status, lines, said_lines);
    status.setAttribute("data-exit-status", String(result.status));
    performance.mark("fails-status");
    if (!run.from_sheet) view.after_run(run.file, outcome_of(result, said_lines));
}

// The run's outcome as the import view takes it.
function outcome_of(result, said_lines) {
    const stopped = (said_lines[0] || "").match(/^fails: line (\d+): /);
    return { status: result.status, stop: stopped ? { kind: "record", line: Number(stopped[1]), first: null } : null,
             hint: null, failing: count_lines(result.report) };
}

// The source of the program's module bytes, as the build wrote them.
function program_bytes() {
    const text = atob(failsProgram);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
}

// A worker with the program in it, ready for a class file: a promise of
// the worker, or of the words of why it could not start.
function start_worker() {
    return new Promise((resolve, reject) => {
        let worker;
        try {
            // A worker made from its script's text, as a page opened from
            // its folder may start no worker from a file.
            const source = "(" + failsWorker.toString() + ")()";
            const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
            worker = new Worker(url);
            URL.revokeObjectURL(url);
        } catch (e) {
            reject("the program could not start in this browser (" + e + ")");
            return;
        }
        const timer = setTimeout(() => {
            worker.terminate();
            reject("the program did not start within " + start_seconds + " seconds");
        }, start_seconds * 1000);
        const fail = (words) => {
            clearTimeout(timer);
            worker.terminate();
            reject(words);
        };
        worker.onmessage = (event) => {
            if (event.data.ready) {
                clearTimeout(timer);
                resolve(worker);
            } else if (event.data.error) {
                fail("the program could not start in this browser (" + event.data.detail + ")");
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            fail("the program could not start in this browser (" + event.message + ")");
        };
        compiled.then((module) => worker.postMessage({ module }),
                      (e) => fail("the program could not be compiled in this browser (" + e + ")"));
    });
}

// The reason and the words for a file that could not be read into the page.
function read_failure(name, e) {
    if (e instanceof RangeError || (e && e.name === "NotReadableError" && /memory/i.test(e.message)))
        return ["memory", name + " is too large for this browser's memory"];
    return ["unreadable", name + " could not be read" + (e && e.message ? ": " + e.message : "")];
}

// Hands the file to the worker in pieces, in order, and shows how much has
// gone; a few are read at once, as one read at a time leaves the browser
// idle between them. Throws where a piece cannot be read.
async function send_file(file, worker, run) {
    const ahead = 4;
    const reads = [];
    let next = 0;
    const read_next = () => {
        const read = file.slice(next, Math.min(next + piece_size, file.size)).arrayBuffer();
        read.catch(() => {});
        reads.push(read);
        next += piece_size;
    };
    while (reads.length < ahead && next < file.size) read_next();
    let sent = 0;
    while (reads.length > 0) {
        const piece = await reads.shift();
        if (run.stopped) return;
        if (next < file.size) read_next();
        sent += piece.byteLength;
        worker.postMessage({ piece }, [piece]);
        progress.value = sent / file.size / 2;
    }
}

async function run(file, from_sheet) {
    if (current !== null) current.stop();
    reset();
    performance.clearMarks();
    performance.mark("fails-chosen");
    const run = { stopped: false, worker: null, file, from_sheet };
    run.stop = () => {
        run.stopped = true;
        if (run.worker !== null) run.worker.terminate();
    };
    current = run;
    if (file.size > largest) {
        page_error("too-large", file.name + " is larger than " + largest_words + " (" +
                   plural(file.size, "byte", "bytes") + "): the page reads class files of up to " +
                   largest_words + "; run the program itself on it");
        return;
    }
    status.textContent = "Reading " + file.name + "…";
    progress_row.hidden = false;
    const waiting = next_worker || start_worker();
    next_worker = null;
    let worker;
    try {
        worker = await waiting;
    } catch (words) {
        if (!run.stopped) page_error("no-program", "The program could not run: " + words);
        return;
    }
    run.worker = worker;
    if (run.stopped) {
        worker.terminate();
        return;
    }
    // The next run's program starts while this one reads.
    next_worker = start_worker();
    next_worker.catch(() => {});
    worker.onmessage = (event) => {
        const m = event.data;
        if (run.stopped) return;
        if ("debug" in m) { console.log("main " + m.debug); status.dataset.main = m.debug; return; }
        if ("status" in m) {
            worker.terminate();
            current = null;
            finish(m, run);
        } else if ("read" in m) {
            progress.value = 0.5 + (m.size === 0 ? 0.5 : m.read / m.size / 2);
        } else if (m.error) {
            worker.terminate();
            current = null;
            page_error(m.error === "stopped" ? "stopped" : "no-program",
                       "The program stopped before its end: " + m.detail);
        }
    };
    worker.onerror = (event) => {
        event.preventDefault();
        if (run.stopped) return;
        worker.terminate();
        current = null;
        page_error("stopped", "The program stopped before its end: " + event.message);
    };
    try {
        await send_file(file, worker, run);
    } catch (e) {
        if (run.stopped) return;
        run.stop();
        current = null;
        page_error(...read_failure(file.name, e));
        return;
    }
    if (run.stopped) return;
    performance.mark("fails-sent");
    worker.postMessage({ end: true });
}

function start(file, from_sheet) {
    run(file, from_sheet).catch((e) => page_error("page", "The page could not run the program: " + e));
}

const view = failsImportView.create({ run_file: start, page_error });

// A class file chosen or dropped: the import view of the one before it is
// closed; a sheet opens a new one.
function choose(file) {
    view.close();
    if (!view.is_sheet_name(file.name)) {
        start(file, false);
        return;
    }
    if (current !== null) current.stop();
    current = null;
    reset();
    performance.clearMarks();
    performance.mark("fails-chosen");
    status.textContent = file.name + ": a sheet, shown below";
    view.open(file);
}

input.addEventListener("change", () => {
    if (input.files.length > 0) choose(input.files[0]);
});
zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
});
zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    if (event.dataTransfer.files.length > 0) choose(event.dataTransfer.files[0]);
});

// The program is compiled once, as the page opens, and a worker made ready
// for the first class file.
try {
    compiled = WebAssembly.compile(program_bytes());
} catch (e) {
    compiled = Promise.reject(e);
}
compiled.catch(() => {});
next_worker = start_worker();
next_worker.catch(() => {});

// SPDX-License-Identifier: MIT
// The page: a class file chosen or dropped is run by the program in a
// worker, and its report, messages and status are shown; the report is
// saved with its exact bytes.
"use strict";

// The report view shows this many lines; the saved report holds them all.
const shown_lines = 1000;

const input = document.getElementById("class-file");
const zone = document.getElementById("drop-zone");
const status = document.getElementById("status");
const progress = document.getElementById("progress");
const messages = document.getElementById("messages");
const report = document.getElementById("report");
const more = document.getElementById("report-more");
const save = document.getElementById("save-report");
const size = document.getElementById("report-size");

let worker = null;
let saved_url = null;

// The number of lines of a text, each ended by a line feed.
function count_lines(bytes) {
    let n = 0;
    for (const b of bytes) if (b === 10) ++n;
    return n;
}

// The bytes of the first n lines of a text.
function first_lines(bytes, n) {
    let lines = 0;
    for (let i = 0; i < bytes.length; ++i)
        if (bytes[i] === 10 && ++lines === n) return bytes.subarray(0, i + 1);
    return bytes;
}

function plural(n, one, many) {
    return n.toLocaleString("en") + " " + (n === 1 ? one : many);
}

// What the program's exit status and first message mean, in words.
function meaning(code, failing, lines) {
    if (code === 0)
        return failing === 0 ? "No student failing" : plural(failing, "student failing", "students failing");
    const first = lines.find((l) => l.length > 0) || "";
    const said = first.replace(/^fails: /, "");
    if (said.includes("midterm or final grade missing"))
        return "Stopped at " + said.replace(/: midterm or final grade.*$/, "") +
               ": its midterm or final grade is missing or not a number" +
               (failing > 0 ? " (" + plural(failing, "student", "students") + " failing before it)" : "");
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
    messages.textContent = "";
    report.textContent = "";
    more.textContent = "";
    size.textContent = "";
    progress.value = 0;
    save.removeAttribute("href");
    save.setAttribute("aria-disabled", "true");
    if (saved_url !== null) URL.revokeObjectURL(saved_url);
    saved_url = null;
}

function finish(result) {
    worker.terminate();
    worker = null;
    progress.value = 1;
    const lines = count_lines(result.report);
    // Names that are not UTF-8 show the replacement character; the saved
    // report keeps their bytes.
    report.textContent = new TextDecoder().decode(first_lines(result.report, shown_lines));
    if (lines > shown_lines)
        more.textContent = "…and " + plural(lines - shown_lines, "more line", "more lines") +
                           ": save the report to see them all.";
    const said = new TextDecoder().decode(result.messages);
    messages.textContent = said;
    saved_url = URL.createObjectURL(new Blob([result.report], { type: "text/plain" }));
    save.href = saved_url;
    save.removeAttribute("aria-disabled");
    size.textContent = "(" + plural(lines, "line", "lines") + ", " +
                       plural(result.report.length, "byte", "bytes") + ")";
    status.textContent = meaning(result.status, lines, said.split("\n"));
    status.setAttribute("data-exit-status", String(result.status));
}

function run(file) {
    if (worker !== null) worker.terminate();
    reset();
    status.textContent = "Reading " + file.name + "…";
    // A worker made from its script's text, as a page opened from its
    // folder may start no worker from a file.
    const source = "(" + failsWorker.toString() + ")()";
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
        if ("status" in event.data) finish(event.data);
        else progress.value = event.data.size === 0 ? 1 : event.data.read / event.data.size;
    };
    worker.onerror = (event) => {
        status.textContent = "The program could not run here: " + event.message;
        worker = null;
    };
    worker.postMessage(file);
}

input.addEventListener("change", () => {
    if (input.files.length > 0) run(input.files[0]);
});
zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
});
zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    if (event.dataTransfer.files.length > 0) run(event.dataTransfer.files[0]);
});

// SPDX-License-Identifier: MIT
// The page: a class file chosen or dropped is run by the program (run.js),
// and what came of it shown in the page's words (words.js): the status,
// the messages, the report, which is saved with its exact bytes; a sheet
// or a spreadsheet's export goes to the import view, which makes a class
// file of it and runs that.
"use strict";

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

// The page's state: the run under way, if any, and the link of the report
// saved from the last one.
const state = { run: null, saved_url: null };

const runs = failsRun.create();
// Which of the two programs this browser runs, and how it reads a file,
// are part of what the page is, for anyone who looks at it, as its tests
// do.
document.body.dataset.program = runs.program;
document.body.dataset.reading = runs.reading;

// The view of what comes to the page before any run: no run, no report.
function clear() {
    failsOverview.hide();
    status.removeAttribute("data-exit-status");
    status.removeAttribute("data-page-error");
    status.removeAttribute("data-parts");
    messages_part.hidden = true;
    report_part.hidden = true;
    messages.textContent = "";
    report.textContent = "";
    more.textContent = "";
    size.textContent = "";
    cut.textContent = "";
    progress.value = 0;
    save.removeAttribute("href");
    if (state.saved_url !== null) URL.revokeObjectURL(state.saved_url);
    state.saved_url = null;
}

// Says a failure of the page's own: reason, short, for a script; words for
// the teacher.
function page_error(reason, words) {
    progress_row.hidden = true;
    status.textContent = words;
    status.setAttribute("data-page-error", reason);
    performance.mark("fails-status");
}

// Shows what came of a run, however it ended; the result of a run from
// the import view, which lies above the view, is brought into view.
function show_end(run, result) {
    state.run = null;
    if (result.error !== undefined)
        page_error(result.error, failsWords.page_error_words(result.error, run.file.name, result.detail));
    else
        show_outcome(run, result);
    if (run.from_sheet) {
        status.scrollIntoView({ block: "start" });
        status.focus({ preventScroll: true });
    }
}

// Shows the program's outcome, its messages and its report.
function show_outcome(run, result) {
    progress_row.hidden = true;
    const { outcome } = result;
    // Drawn before the report's text is set, the chart takes its width from
    // a page that is quick to lay out.
    failsOverview.show(outcome.distribution);
    const said = failsWords.shown_messages(result.messages);
    messages.textContent = said;
    messages_part.hidden = said.length === 0;
    const shown = failsWords.shown_report(result.report, failsWords.report_lines, outcome.failing);
    report.textContent = shown.text;
    report.hidden = shown.lines === 0;
    more.textContent = shown.more;
    size.textContent = shown.size;
    cut.textContent = failsWords.report_cut_words(outcome);
    state.saved_url = URL.createObjectURL(new Blob([result.report], { type: "text/plain" }));
    save.href = state.saved_url;
    report_part.hidden = result.report.length === 0;
    status.textContent = failsWords.status_words(outcome);
    status.setAttribute("data-exit-status", String(outcome.status));
    // How many parts the file was run as, for anyone who looks, as the
    // page's tests do.
    status.setAttribute("data-parts", String(result.parts));
    performance.mark("fails-status");
    if (!run.from_sheet) view.after_run(run.file, outcome);
}

// Runs the program on file; a new run ends the one before it.
function run_file(file, from_sheet) {
    if (state.run !== null) state.run.stop();
    clear();
    performance.clearMarks();
    performance.mark("fails-chosen");
    status.textContent = "Reading " + failsShown.shown(file.name) + "…";
    progress_row.hidden = false;
    const run = runs.start(file, {
        progress: (fraction) => { progress.value = fraction; },
        end: (result) => show_end(run, result),
    });
    run.from_sheet = from_sheet;
    state.run = run;
}

// The files chosen or dropped: one class file, or a sheet for the import
// view.
function choose(files) {
    view.close();
    if (files.length !== 1) {
        if (state.run !== null) state.run.stop();
        state.run = null;
        clear();
        page_error("many-files", failsWords.page_error_words("many-files", "", files.length));
        return;
    }
    const file = files[0];
    if (view.is_sheet_name(file.name)) {
        if (state.run !== null) state.run.stop();
        state.run = null;
        clear();
        status.textContent = "";
        performance.clearMarks();
        performance.mark("fails-chosen");
        view.open(file);
    } else {
        run_file(file, false);
    }
}

input.addEventListener("change", () => {
    if (input.files.length > 0) choose(input.files);
});
zone.addEventListener("dragover", (event) => {
    event.preventDefault();
    zone.classList.add("dragging");
});
zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
zone.addEventListener("drop", (event) => {
    event.preventDefault();
    zone.classList.remove("dragging");
    if (event.dataTransfer.files.length > 0) choose(event.dataTransfer.files);
});

const view = failsImportView.create({ run_file, page_error });

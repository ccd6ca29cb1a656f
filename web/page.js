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

// The view of what comes to the page before any run: no run, no report.
function clear() {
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
    const said = failsWords.shown_messages(result.messages);
    messages.textContent = said;
    messages_part.hidden = said.length === 0;
    const shown = failsWords.shown_report(result.report);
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

// The import view, until web/import_view.js gives it: the sheet's first
// rows, a choice of role above each column and a box before each row,
// then the class file made from it. Offered after a run of a .csv or .tsv
// file, or of one that stopped at its first record with a hint of a
// spreadsheet's shape.
const legacy_import_view = {
    create(hooks) {
        const importing = $("import");
        const offer_row = $("import-offer-row");
        const heading_row = $("heading-row");
        const choices = { blank_exam: $("blank-exam"), blank_homework: $("blank-homework"),
                          not_number: $("not-number") };
        const sheet_table = $("sheet-table");
        const class_text = $("class-text");
        const save_class = $("save-class");
        const sheet_rows = 20;
        const class_lines = 20;
        const plural = failsWords.plural;
        const sheet_hints = ["comma-separated", "semicolon-separated", "decimal-comma", "name-with-spaces",
                             "headings"];
        // The export the view reads: { file, sheet, roles, skipped }; the
        // file offered; the class file made, as bytes and as a link.
        let imported = null;
        let offered = null;
        let class_bytes = null;
        let class_url = null;

        function show_sheet() {
            const { sheet } = imported;
            const heading = heading_row.checked;
            const n = sheet.rows.reduce((m, row) => Math.max(m, row.length), 0);
            sheet_table.textContent = "";
            const head = sheet_table.createTHead();
            const roles = head.insertRow();
            roles.appendChild(document.createElement("th")).textContent = "Row";
            const words = { name: "Name", midterm: "Midterm", final: "Final", homework: "Homework",
                            omit: "Left out" };
            for (let c = 0; c < n; ++c) {
                const cell = roles.appendChild(document.createElement("th"));
                const select = cell.appendChild(document.createElement("select"));
                select.id = "role-" + (c + 1);
                select.setAttribute("aria-label", "The role of column " + (c + 1) +
                                    (heading && sheet.rows[0][c] ? " (" + sheet.rows[0][c] + ")" : ""));
                for (const role of failsSheet.sheet_roles) select.add(new Option(words[role], role));
                select.value = imported.roles[c];
                select.addEventListener("change", () => {
                    imported.roles[c] = select.value;
                    show_class();
                });
            }
            if (heading) {
                const names = head.insertRow();
                names.appendChild(document.createElement("th")).textContent = "1";
                for (let c = 0; c < n; ++c)
                    names.appendChild(document.createElement("th")).textContent = sheet.rows[0][c] || "";
            }
            const body = sheet_table.createTBody();
            const last = Math.min(sheet.rows.length, sheet_rows);
            for (let i = heading ? 1 : 0; i < last; ++i) {
                const number = i + 1;
                const row = body.insertRow();
                const box = document.createElement("input");
                box.type = "checkbox";
                box.id = "row-" + number;
                box.checked = !imported.skipped.has(number);
                box.setAttribute("aria-label", "Take row " + number);
                box.addEventListener("change", () => {
                    if (box.checked) imported.skipped.delete(number);
                    else imported.skipped.add(number);
                    show_class();
                });
                const first = row.insertCell();
                first.append(box, " " + number);
                for (let c = 0; c < n; ++c) row.insertCell().textContent = sheet.rows[i][c] || "";
            }
            $("sheet-more").textContent = sheet.rows.length > sheet_rows
                ? "The first " + sheet_rows + " of the sheet's " + plural(sheet.rows.length, "row", "rows") +
                  " are shown; every row is read." : "";
            show_class();
        }

        function show_class() {
            const choice = { heading: heading_row.checked, roles: imported.roles, skipped: imported.skipped };
            for (const [key, select] of Object.entries(choices)) choice[key] = select.value;
            const made = failsSheet.make_class(imported.sheet, choice);
            class_bytes = new TextEncoder().encode(made.text);
            const lines = made.text.split("\n");
            class_text.textContent = lines.slice(0, class_lines).join("\n") +
                                     (lines.length > class_lines + 1 ? "\n…" : "");
            class_text.hidden = made.students === 0;
            $("class-summary").textContent = plural(made.students, "student", "students") + "; " +
                (made.left_out.length === 0 ? "none left out"
                                            : plural(made.left_out.length, "row", "rows") + " left out") +
                (made.changed.length > 0 ? "; " + plural(made.changed.length, "cell", "cells") + " changed" : "") +
                (made.comma_decimals ? "; decimal commas read as points (50,5 as 50.5)" : "") + ".";
            const list = $("import-list");
            list.textContent = "";
            const said = [...made.left_out.map((l) => [l.row, l.name, l.why + ": left out"]),
                          ...made.changed.map((c) => [c.row, c.name, c.what])].sort((a, b) => a[0] - b[0]);
            for (const [row, name, why] of said.slice(0, 100))
                list.appendChild(document.createElement("li")).textContent =
                    "Row " + row + (name ? " (" + name + ")" : "") + ": " + why;
            if (said.length > 100)
                list.appendChild(document.createElement("li")).textContent = "…and " + (said.length - 100) + " more";
            list.hidden = said.length === 0;
            if (class_url !== null) URL.revokeObjectURL(class_url);
            class_url = URL.createObjectURL(new Blob([class_bytes], { type: "text/plain" }));
            save_class.href = class_url;
            $("make-report").disabled = made.students === 0;
        }

        async function open(file) {
            const { text, encoding } = failsSheet.sheet_text(new Uint8Array(await file.arrayBuffer()));
            const sheet = failsSheet.read_sheet(text, Papa);
            const proposed = failsSheet.propose(sheet);
            imported = { file, sheet, roles: proposed.roles, skipped: new Set() };
            heading_row.checked = proposed.heading;
            for (const select of Object.values(choices)) select.value = "omit";
            const delimiters = { ",": "comma", ";": "semicolon", "\t": "tab" };
            $("import-about").textContent = file.name + ": " + plural(sheet.rows.length, "row", "rows") + ", " +
                (delimiters[sheet.delimiter] || "comma") + "-separated" +
                (encoding === "utf-8" ? "" : ", read as Windows-1252 (its bytes are not UTF-8)") + ".";
            importing.hidden = false;
            offer_row.hidden = true;
            show_sheet();
            importing.scrollIntoView();
        }

        $("import-offer").addEventListener("click", () => {
            if (offered !== null)
                open(offered).catch((e) => hooks.page_error("unreadable", offered.name + " could not be read: " + e));
        });
        heading_row.addEventListener("change", () => {
            if (imported !== null) show_sheet();
        });
        for (const select of Object.values(choices))
            select.addEventListener("change", () => {
                if (imported !== null) show_class();
            });
        $("make-report").addEventListener("click", () => {
            if (class_bytes !== null) hooks.run_file(new File([class_bytes], "class.txt"), true);
        });

        return {
            is_sheet_name: () => false,
            open: (file) => open(file).catch((e) => hooks.page_error("unreadable", file.name + " could not be read: " + e)),
            close() {
                importing.hidden = true;
                offer_row.hidden = true;
                imported = null;
                offered = null;
            },
            after_run(file, outcome) {
                const stop = outcome.stop;
                const shaped = /\.(csv|tsv)$/i.test(file.name) ||
                    (stop !== null && stop.kind === "unreadable-record" && stop.first &&
                     sheet_hints.includes(outcome.hint));
                offered = shaped ? file : null;
                offer_row.hidden = !shaped;
            },
        };
    },
};

const view = (self.failsImportView || legacy_import_view).create({ run_file, page_error });

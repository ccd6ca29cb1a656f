// SPDX-License-Identifier: MIT
// The import view: a spreadsheet file or a sheet's export shown as its
// sheet, a role above each column and a box before each row, with the
// class file made of it as the view stands, whole, before it is run or
// saved. The sheet's rules are in sheet.js and workbook.js; what the view
// shows is cut by shown.js, as a browser may crash drawing one text of many
// megabytes. Which files open the view, and which runs offer it, is decided
// by pure functions that run under node as well.
"use strict";

(function (exports) {

// The names of the files that open the view at once, and of those among
// them that are text.
const sheet_name = /\.(csv|tsv|xlsx|xlsm|xls|ods)$/i;
const text_sheet_name = /\.(csv|tsv)$/i;

// The largest file the view reads, in bytes, some 100,000 students of a
// gradebook's export: the view reads and proposes at once, holding the
// page, which takes a browser 0.8 to 1.6 s for 8 MiB.
const largest_sheet = 8 * 1024 ** 2;
const largest_words = "8 MiB (8,388,608 bytes)";

// The rows the table shows at a time.
const page_rows = 100;
// The class file's lines shown at most; the saved file holds them all.
const class_lines = 20000;
// The rows listed at most as left out, changed or renamed.
const listed = 500;

// The part of a file that the offer looks at: the record a run stopped at
// lies in it where that record is the first.
const offer_bytes = 1 << 20;

function is_sheet_name(name) {
    return sheet_name.test(name);
}

function plural(n, one, many) {
    return n.toLocaleString("en") + " " + (n === 1 ? one : many);
}

// The line (counted from 1, a line feed, a CR LF or a CR alone ending
// each, as the program counts them) on which the first text of bytes
// starts, and that line's bytes; null where bytes hold only whitespace.
function first_text_line(bytes) {
    let line = 1;
    let start = 0;
    for (let i = 0; i < bytes.length; ++i) {
        const b = bytes[i];
        if (b === 10 || (b === 13 && bytes[i + 1] !== 10)) {
            ++line;
            start = i + 1;
        } else if (b !== 32 && b !== 9 && b !== 11 && b !== 12 && b !== 13) {
            let end = i;
            while (end < bytes.length && bytes[end] !== 10 && bytes[end] !== 13) ++end;
            return { line, bytes: bytes.subarray(start, end) };
        }
    }
    return null;
}

// The kinds of stop at a record the program could not read, as the run
// names them.
const record_stops = ["record", "unreadable-record"];

// Whether a run whose outcome is outcome, of a file that starts with the
// bytes start, calls for the offer to read the file as a sheet: it stopped
// at the file's first record, and that record's line holds a sheet's
// delimiter (a comma, a semicolon, a tab). A class file that read through
// is never offered it; nor a row of headings separated by spaces, which
// reads as a sheet of one column.
function offers_import(outcome, start) {
    const stop = outcome.stop;
    if (stop === null || stop === undefined || !record_stops.includes(stop.kind)) return false;
    const first = first_text_line(start);
    if (first === null || first.line !== stop.line) return false;
    return first.bytes.some((b) => b === 44 || b === 59 || b === 9);
}

// The view over the page's elements; hooks.run_file(file, from_sheet) runs
// a class file, hooks.page_error(reason, words) says why a file could not
// be read into it.
function create(hooks) {
    const $ = (id) => document.getElementById(id);
    const view = $("import");
    const body = $("import-body");
    const about = $("import-about");
    const sheet_row = $("sheet-row");
    const sheet_select = $("sheet");
    const heading_box = $("heading-row");
    const choices = { blank_exam: $("blank-exam"), blank_homework: $("blank-homework"),
                      not_number: $("not-number"), grade_names: $("grade-names") };
    const box = $("sheet-box");
    const table = $("sheet-table");
    const columns_words = $("sheet-columns");
    const rows_words = $("sheet-rows");
    const previous = $("rows-previous");
    const next = $("rows-next");
    const summary = $("class-summary");
    const list = $("import-list");
    const class_box = $("class-box");
    const class_text = $("class-text");
    const class_more = $("class-more");
    const make_report = $("make-report");
    const save_class = $("save-class");
    const offer_row = $("import-offer-row");
    const offer = $("import-offer");

    // What the view holds of the file it shows, as it is before any.
    const nothing_shown = () => ({
        file: null,
        encoding: null,
        sheets: [],
        sheet: null,
        choice: null,
        // The row that holds the headings, counted from 1, where the
        // heading box is ticked.
        heading_row: 1,
        // Why each row proposed out was: row number → words.
        proposed_out: new Map(),
        // The numeric columns the proposal left out, each with why.
        columns_left_out: [],
        // The index in the sheet's rows of the first row of the table's page.
        first: 0,
        // The file the offer beside the status would open.
        offered: null,
    });
    // All the view holds. opening counts the files opened, so that a read
    // or a look that ends after a newer choice changes nothing; the class
    // file made, as bytes and as the saved link.
    const state = Object.assign({ opening: 0, class_bytes: null, class_url: null }, nothing_shown());

    function forget_class() {
        if (state.class_url !== null) URL.revokeObjectURL(state.class_url);
        state.class_url = null;
        state.class_bytes = null;
        save_class.removeAttribute("href");
    }

    function close() {
        ++state.opening;
        view.hidden = true;
        view.removeAttribute("aria-busy");
        offer_row.hidden = true;
        forget_class();
        Object.assign(state, nothing_shown());
        table.textContent = "";
        class_text.textContent = "";
    }

    // The index of the first row the table pages through: the one after
    // the headings, which head the columns (the rows before them are
    // blank), or the first.
    function body_start() {
        return state.choice.heading ? state.heading_row : 0;
    }

    // The shadows at the table's edges where more columns lie beyond them.
    function show_edges() {
        box.classList.toggle("more-left", box.scrollLeft > 0);
        box.classList.toggle("more-right", box.scrollLeft + box.clientWidth < box.scrollWidth - 1);
    }

    function show_columns_words() {
        const n = table.rows.length > 0 ? table.rows[0].cells.length - 1 : 0;
        const more = box.scrollWidth > box.clientWidth + 1;
        columns_words.textContent = plural(n, "column", "columns") +
            (more ? "; scroll the table sideways for the rest" : "");
        show_edges();
    }

    function show_table() {
        const { sheet, choice } = state;
        const heading = choice.heading;
        const n = sheet.rows.reduce((m, row) => Math.max(m, row.length), 0);
        const words = { name: "Name", midterm: "Midterm", final: "Final", homework: "Homework", omit: "Left out" };
        table.textContent = "";
        const head = table.createTHead().insertRow();
        head.appendChild(document.createElement("th")).textContent = "Row";
        for (let c = 0; c < n; ++c) {
            const cell = head.appendChild(document.createElement("th"));
            const select = cell.appendChild(document.createElement("select"));
            const named = heading ? failsShown.shown((sheet.rows[state.heading_row - 1][c] || "").trim()) : "";
            select.id = "role-" + (c + 1);
            select.setAttribute("aria-label", "The role of column " + (c + 1) + (named ? " (" + named + ")" : ""));
            for (const role of failsSheet.sheet_roles) select.add(new Option(words[role], role));
            select.value = choice.roles[c];
            select.addEventListener("change", () => {
                choice.roles[c] = select.value;
                show_class();
            });
            if (heading) cell.appendChild(document.createElement("div")).textContent = named;
        }
        const rows = table.createTBody();
        const start = body_start();
        const end = Math.min(sheet.rows.length, state.first + page_rows);
        for (let i = state.first; i < end; ++i) {
            const number = i + 1;
            const row = rows.insertRow();
            const take = document.createElement("input");
            take.type = "checkbox";
            take.id = "row-" + number;
            take.checked = !choice.skipped.has(number);
            take.setAttribute("aria-label", "Take row " + number);
            take.addEventListener("change", () => {
                if (take.checked) choice.skipped.delete(number);
                else choice.skipped.add(number);
                show_class();
            });
            const first = row.appendChild(document.createElement("th"));
            first.scope = "row";
            first.append(take, " " + number);
            const cells = sheet.rows[i];
            for (let c = 0; c < n; ++c) row.insertCell().textContent = failsShown.shown(cells[c] || "");
        }
        const held = sheet.rows.length - start;
        rows_words.textContent = held === 0 ? (start ? "No row below the headings." : "The sheet holds no row.") :
            held <= page_rows ? "The sheet's " + plural(held, "row", "rows") + (start ? " below its headings" : "") + "." :
            "Rows " + (state.first + 1).toLocaleString("en") + " to " + end.toLocaleString("en") + " of the sheet's " +
            plural(sheet.rows.length, "row", "rows") + ".";
        previous.hidden = next.hidden = held <= page_rows;
        previous.disabled = state.first <= start;
        next.disabled = end >= sheet.rows.length;
        show_columns_words();
    }

    // The name a row of the sheet shows: its cells of the name's columns,
    // or its first cell that is not blank.
    function row_name(number) {
        const cells = state.sheet.rows[number - 1] || [];
        const named = state.choice.roles.map((r, c) => (r === "name" ? (cells[c] || "").trim() : ""))
            .filter((t) => t !== "");
        return named.length > 0 ? named.join(" ") : (cells.find((t) => t.trim() !== "") || "").trim();
    }

    // What is said of each row the class file leaves out, changes or
    // renames, in the sheet's order: { row, name, why, left }.
    function said_rows(made) {
        const said = [];
        const skipped = state.choice.skipped;
        for (const row of skipped)
            said.push({ row, name: row_name(row), why: (state.proposed_out.get(row) || "its box is cleared") + ": left out", left: true });
        for (const l of made.left_out)
            if (!skipped.has(l.row)) said.push({ row: l.row, name: l.name, why: l.why + ": left out", left: true });
        for (const c of made.changed) said.push({ row: c.row, name: c.name, why: c.what, left: false });
        for (const r of made.renamed)
            said.push({ row: r.row, name: r.name, why: "written " + r.as + ", so that it reads as a name", left: false });
        return said.sort((a, b) => a.row - b.row);
    }

    function show_class() {
        const made = failsSheet.make_class(state.sheet, state.choice);
        forget_class();
        state.class_bytes = new TextEncoder().encode(made.text);
        state.class_url = URL.createObjectURL(new Blob([state.class_bytes], { type: "text/plain" }));
        save_class.href = state.class_url;
        const lines = made.text === "" ? [] : made.text.slice(0, -1).split("\n");
        class_text.textContent = failsShown.shown_lines(lines.slice(0, class_lines).join("\n"));
        class_box.hidden = lines.length === 0;
        class_more.textContent = lines.length > class_lines
            ? "…and " + plural(lines.length - class_lines, "more line", "more lines") +
              ": save the class file to see them all." : "";
        const said = said_rows(made);
        const left = said.filter((s) => s.left).length;
        if (state.sheet.rows.every((row) => row.every((cell) => cell.trim() === ""))) {
            summary.textContent = "The sheet is empty: no row of it holds anything.";
        } else if (made.headings_only) {
            summary.textContent = "The sheet holds headings but no students: no row below them holds a name and grades.";
        } else {
            summary.textContent = plural(made.students, "student", "students") + "; " +
                (left === 0 ? "none left out" : plural(left, "row", "rows") + " left out") +
                (made.changed.length > 0 ? "; " + plural(made.changed.length, "cell", "cells") + " changed" : "") +
                (made.renamed.length > 0 ? "; " + plural(made.renamed.length, "name", "names") + " marked" : "") +
                (made.comma_decimals ? "; decimal commas read as points (50,5 as 50.5)" : "") + ".";
        }
        list.textContent = "";
        for (const { column, why } of state.columns_left_out) {
            if (state.choice.roles[column - 1] !== "omit") continue;
            const named = state.choice.heading ? (state.sheet.rows[state.heading_row - 1][column - 1] || "").trim() : "";
            list.appendChild(document.createElement("li")).textContent =
                "Column " + column + (named ? " (" + failsShown.shown(named) + ")" : "") + ": " + why + ": left out";
        }
        // Each row's number takes the teacher to its box, on its page.
        for (const { row, name, why } of said.slice(0, listed)) {
            const item = list.appendChild(document.createElement("li"));
            const go = item.appendChild(document.createElement("button"));
            go.type = "button";
            go.className = "to-row";
            go.dataset.row = String(row);
            go.textContent = "Row " + row.toLocaleString("en");
            item.append((name ? " (" + failsShown.shown(name) + ")" : "") + ": " + why);
        }
        if (said.length > listed)
            list.appendChild(document.createElement("li")).textContent =
                "…and " + (said.length - listed).toLocaleString("en") + " more";
        list.hidden = list.childElementCount === 0;
        make_report.disabled = made.students === 0;
    }

    // Shows sheet i of the file, with what its look proposes.
    function show_sheet(i) {
        const { name, sheet } = state.sheets[i];
        const proposed = failsSheet.propose(sheet);
        state.sheet = sheet;
        state.choice = Object.assign(failsSheet.proposed_choice(), {
            heading: proposed.heading,
            roles: proposed.roles.slice(),
            skipped: new Set(proposed.skipped.map((s) => s.row)),
        });
        state.heading_row = Math.max(1, proposed.heading_row);
        state.proposed_out = new Map(proposed.skipped.map((s) => [s.row, s.why]));
        state.columns_left_out = proposed.columns_left_out;
        state.first = body_start();
        heading_box.checked = state.choice.heading;
        for (const [key, select] of Object.entries(choices)) select.value = state.choice[key];
        const delimiters = { ",": "comma", ";": "semicolon", "\t": "tab" };
        const kind = sheet.delimiter === null ? "" : ", " + (delimiters[sheet.delimiter] || "comma") + "-separated";
        about.textContent = failsShown.shown(state.file.name) +
            (state.sheets.length > 1 ? ", sheet " + failsShown.shown(name) : "") + ": " +
            plural(sheet.rows.length, "row", "rows") + kind +
            (state.encoding === "windows-1252" ? ", read as Windows-1252 (its bytes are not UTF-8)" : "") + ".";
        show_table();
        show_class();
    }

    // The sheets of the file's bytes, or null where the page said why
    // there are none; a text export that is a class file is run as one.
    function read_sheets(file, bytes, shortcut) {
        if (failsWorkbook.workbook_kind(file.name, bytes) !== null) {
            try {
                return failsWorkbook.read_workbook(bytes, file.name, fflate).sheets;
            } catch (e) {
                if (!e || !e.reason) throw e;
                hooks.page_error(e.reason, e.words);
                return null;
            }
        }
        const { text, encoding } = failsSheet.sheet_text(bytes);
        if (text.length === 0 && bytes.length > 0) {
            hooks.page_error("unreadable", file.name + " gave no text in this browser (" +
                             plural(bytes.length, "byte", "bytes") + " read): choose it again");
            return null;
        }
        const sheet = failsSheet.read_sheet(text, Papa);
        if (shortcut && failsSheet.is_class_file(sheet)) {
            hooks.run_file(file, false);
            return null;
        }
        state.encoding = encoding;
        return [{ name: file.name, sheet }];
    }

    async function open(file) {
        close();
        const opening = state.opening;
        performance.clearMarks("fails-import-shown");
        performance.mark("fails-import-chosen");
        if (file.size > largest_sheet) {
            hooks.page_error("too-large", file.name + " holds " + plural(file.size, "byte", "bytes") +
                             ": the page reads sheets of up to " + largest_words +
                             "; save the students' grades alone as a sheet of their own");
            return;
        }
        state.file = file;
        view.hidden = false;
        view.setAttribute("aria-busy", "true");
        body.hidden = true;
        sheet_row.hidden = true;
        about.textContent = "Reading " + failsShown.shown(file.name) + "…";
        // The words are drawn before the reading, which holds the page.
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        if (opening !== state.opening) return;
        let bytes;
        try {
            bytes = new Uint8Array(await file.arrayBuffer());
        } catch (e) {
            if (opening !== state.opening) return;
            close();
            if (e instanceof RangeError) hooks.page_error("memory", file.name + " is too large for this browser's memory");
            else hooks.page_error("unreadable", file.name + " could not be read: choose it again");
            return;
        }
        if (opening !== state.opening) return;
        if (bytes.length !== file.size) {
            close();
            hooks.page_error("changed", file.name + " changed while it was read: choose it again");
            return;
        }
        const sheets = read_sheets(file, bytes, text_sheet_name.test(file.name));
        if (sheets === null) {
            if (opening === state.opening) close();
            return;
        }
        state.sheets = sheets;
        sheet_select.textContent = "";
        sheets.forEach(({ name }, i) => sheet_select.add(new Option(failsShown.shown(name), String(i))));
        sheet_row.hidden = sheets.length < 2;
        show_sheet(0);
        body.hidden = false;
        show_columns_words();
        view.removeAttribute("aria-busy");
        performance.mark("fails-import-shown");
        view.scrollIntoView();
    }

    async function after_run(file, outcome) {
        offer_row.hidden = true;
        const opening = state.opening;
        if (!outcome.stop || !record_stops.includes(outcome.stop.kind)) return;
        let start;
        try {
            start = new Uint8Array(await file.slice(0, offer_bytes).arrayBuffer());
        } catch (e) {
            return;
        }
        if (opening !== state.opening) return;
        // A spreadsheet file renamed is known by its first bytes.
        if (!offers_import(outcome, start) && failsWorkbook.workbook_kind("", start) === null) return;
        state.offered = file;
        offer_row.hidden = false;
    }

    function failed_open(file) {
        return (e) => {
            close();
            hooks.page_error("unreadable", file.name + " could not be read as a sheet: " + e);
        };
    }

    offer.addEventListener("click", () => {
        const file = state.offered;
        if (file !== null) open(file).catch(failed_open(file));
    });
    sheet_select.addEventListener("change", () => {
        if (state.sheet !== null) show_sheet(Number(sheet_select.value));
    });
    heading_box.addEventListener("change", () => {
        if (state.sheet === null) return;
        state.choice.heading = heading_box.checked;
        state.first = body_start();
        show_table();
        show_class();
    });
    for (const [key, select] of Object.entries(choices))
        select.addEventListener("change", () => {
            if (state.sheet === null) return;
            state.choice[key] = select.value;
            show_class();
        });
    previous.addEventListener("click", () => {
        state.first = Math.max(body_start(), state.first - page_rows);
        show_table();
    });
    next.addEventListener("click", () => {
        if (state.first + page_rows < state.sheet.rows.length) state.first += page_rows;
        show_table();
    });
    list.addEventListener("click", (event) => {
        const go = event.target.closest("button.to-row");
        if (go === null || state.sheet === null) return;
        const i = Number(go.dataset.row) - 1;
        const start = body_start();
        if (i < start) return;
        state.first = start + Math.floor((i - start) / page_rows) * page_rows;
        show_table();
        const take = $("row-" + go.dataset.row);
        take.scrollIntoView({ block: "center" });
        take.focus();
    });
    make_report.addEventListener("click", () => {
        if (state.class_bytes !== null) hooks.run_file(new File([state.class_bytes], "class.txt"), true);
    });
    box.addEventListener("scroll", show_edges, { passive: true });
    window.addEventListener("resize", () => {
        if (state.sheet !== null) show_columns_words();
    });

    return {
        is_sheet_name,
        open: (file) => open(file).catch(failed_open(file)),
        close,
        after_run: (file, outcome) => after_run(file, outcome).catch(() => {}),
    };
}

Object.assign(exports, { largest_sheet, is_sheet_name, offers_import, create });
})(typeof module !== "undefined" ? module.exports : (self.failsImportView = {}));

// SPDX-License-Identifier: MIT
// A spreadsheet made into a class file: the sheet read (a text export's
// delimiter found by Papa Parse; a workbook's cells come read, with their
// kinds), the heading row, the columns' roles and the rows that are no
// student proposed, and the class file made from the roles and choices the
// teacher keeps, with every student left out, every cell changed and every
// name marked said. Nothing is guessed silently: a grade is its cell's
// text, trimmed, at most with a decimal comma made a point; and the class
// file, read by the program's rules, gives exactly the students listed.
// Runs in the page and under node; the words of headings are headings.js's.
"use strict";

(function (exports, headings) {

const sheet_roles = ["name", "midterm", "final", "homework", "omit"];

// A grade as the program reads it whole: a sign, digits with at most one
// point among them, an exponent; and no larger than a double holds, since
// the program reads no larger one (1e999 ends a homework list, and as a
// midterm or final stops the reading).
const number_form = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
function readable(text) {
    return number_form.test(text) && Number.isFinite(Number(text));
}
// A decimal written with a comma: digits, a comma, digits.
const comma_form = /^[+-]?\d*,\d+$/;
// The bytes that may begin a numeral (a digit, a sign, a point): a name
// that begins with one would be read as the homework of the student
// before it, and is never written so.
const numeral_start = /^[0-9+\-.]/;
// What is written before such a name: no whitespace, and no numeral can
// begin with it.
const name_mark = "_";

// The choices the view starts with: a blank midterm or final leaves out
// the student, a blank homework grade the grade; a cell that is not a
// number leaves out the student; a name that begins as a grade does is
// written after a mark.
function proposed_choice() {
    return { blank_exam: "omit", blank_homework: "omit", not_number: "omit", grade_names: "mark" };
}

// The text of a sheet's bytes: UTF-8, or Windows-1252, as older exports of
// Excel write, where the bytes are not UTF-8; a byte-order mark dropped.
// Returns { text, encoding }.
function sheet_text(bytes) {
    try {
        return { text: new TextDecoder("utf-8", { fatal: true }).decode(bytes), encoding: "utf-8" };
    } catch (e) {
        return { text: new TextDecoder("windows-1252").decode(bytes), encoding: "windows-1252" };
    }
}

// The sheet in text, read into rows of cells, with its delimiter: comma,
// semicolon or tab, whichever the rows hold most evenly; quoted fields,
// doubled quotes, CRLF and a last line without its end as spreadsheets
// write them. Rows of blank cells only (blank lines) are kept, so that row
// N is the sheet's row N. Returns { rows, delimiter }.
function read_sheet(text, Papa) {
    if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
    // The delimiter is found over the lines that hold something: a blank
    // line would make every delimiter look uneven.
    const guess = Papa.parse(text, { delimitersToGuess: [",", ";", "\t"], skipEmptyLines: "greedy", preview: 100 });
    const parsed = Papa.parse(text, { delimiter: guess.meta.delimiter, skipEmptyLines: false });
    const rows = parsed.data;
    // The end of the last line makes no row of its own.
    if (rows.length > 0 && rows[rows.length - 1].every((c) => c === "")) rows.pop();
    return { rows, delimiter: parsed.meta.delimiter };
}

// Whether a sheet read from text is rather a class file, as a file named
// for a sheet may hold: no line holds a delimiter, and some line holds
// fields separated by whitespace. A workbook's sheet never is.
function is_class_file(sheet) {
    if (sheet.kinds) return false;
    let spaced = false;
    for (const row of sheet.rows) {
        if (row.length > 1) return false;
        spaced = spaced || /\S\s+\S/.test(row[0] || "");
    }
    return spaced;
}

// The sheet's cells as its rules see them: the text, trimmed, and whether
// a cell is blank or a grade. A workbook's cell is a grade only where it
// holds a number (text that looks like one, a date, a truth value or an
// error are not), and its decimal commas are never guessed; a text
// export's cell is a grade where its text reads as one.
function cells_of(sheet) {
    const kinds = sheet.kinds;
    const decimals = sheet.rows.some((row) => row.some((cell) => comma_form.test(cell.trim())));
    const text = (r, c) => (sheet.rows[r][c] === undefined ? "" : sheet.rows[r][c].trim());
    const blank = (r, c) => text(r, c) === "";
    // The grade of the cell as the program would read it, or null.
    const grade = (r, c) => {
        let t = text(r, c);
        if (kinds) return (kinds[r] && kinds[r][c] === "n" && readable(t)) ? t : null;
        if (decimals && comma_form.test(t)) t = t.replace(",", ".");
        return readable(t) ? t : null;
    };
    const empty_row = (r) => sheet.rows[r].every((cell, c) => blank(r, c));
    return { text, blank, grade, empty_row };
}

function columns(sheet) {
    return sheet.rows.reduce((n, row) => Math.max(n, row.length), 0);
}

// The sheet's row that holds its headings, where it has one: its first row
// that is not blank.
function heading_index(sheet, cells) {
    for (let r = 0; r < sheet.rows.length; ++r)
        if (!cells.empty_row(r)) return r;
    return -1;
}

// Whether most of the non-blank cells of column c in rows are grades, and
// whether it holds text at all.
function column_look(cells, rows, c) {
    let numbers = 0;
    let texts = 0;
    for (const r of rows) {
        if (cells.blank(r, c)) continue;
        if (cells.grade(r, c) !== null) ++numbers;
        else ++texts;
    }
    return { numeric: numbers > texts, text: texts >= numbers && texts > 0 };
}

// The roles of the columns from what their headings name (concepts, of
// headings.heading_concept, null without a heading row) and how their data
// look. The name: the columns of text whose headings name one, else a
// login, else the first column of text that names nothing. The grades:
// where a heading names an exam or homework, by the headings (the first
// exam of several the midterm, the last the final; a numeric column that
// names nothing the homework where no heading names any, else left out);
// otherwise by position among the numeric columns that name nothing: the
// midterm, the final, then homework. Returns { roles, unnamed }, unnamed
// the columns left out that no heading's words left out, [{ column, why }]:
// numeric ones that name nothing, and exams past the two taken.
function roles_of(concepts, looks) {
    const n = concepts.length;
    const roles = new Array(n).fill("omit");
    const unnamed = [];
    const text = (c) => looks[c].text || !looks[c].numeric && concepts[c] !== null;
    const named = (concept) => concepts.map((k, c) => (k === concept ? c : -1)).filter((c) => c >= 0);
    let names = named("name").filter(text);
    if (names.length === 0) names = named("login").filter(text).slice(0, 1);
    if (names.length === 0) names = concepts.map((k, c) => c).filter((c) => concepts[c] === null && looks[c].text).slice(0, 1);
    for (const c of names) roles[c] = "name";
    const graded = concepts.some((k) => k === "midterm" || k === "final" || k === "exam" || k === "homework");
    if (!graded) {
        let exams = 0;
        for (let c = 0; c < n; ++c) {
            if (concepts[c] !== null || !looks[c].numeric) continue;
            roles[c] = exams === 0 ? "midterm" : exams === 1 ? "final" : "homework";
            ++exams;
        }
        return { roles, unnamed };
    }
    const midterms = named("midterm");
    const finals = named("final");
    const exams = named("exam");
    let midterm = midterms.length > 0 ? midterms[0] : -1;
    let final = finals.length > 0 ? finals[0] : -1;
    if (midterm < 0 && final < 0 && exams.length === 1) final = exams[0];
    else if (midterm < 0 && final < 0 && exams.length > 1) {
        midterm = exams[0];
        final = exams[exams.length - 1];
    } else if (midterm < 0 && exams.length > 0) midterm = exams[0];
    else if (final < 0 && exams.length > 0) final = exams[exams.length - 1];
    if (midterm >= 0) roles[midterm] = "midterm";
    if (final >= 0) roles[final] = "final";
    const homework = named("homework");
    for (const c of homework) roles[c] = "homework";
    for (let c = 0; c < n; ++c) {
        if (roles[c] !== "omit" || !looks[c].numeric && concepts[c] === null) continue;
        if (concepts[c] === null && homework.length === 0) roles[c] = "homework";
        else if (concepts[c] === null) unnamed.push({ column: c + 1, why: "its heading names no role" });
        else if (concepts[c] === "exam")
            unnamed.push({ column: c + 1, why: "an exam besides the midterm and the final" });
        else if (concepts[c] === "midterm" || concepts[c] === "final")
            unnamed.push({ column: c + 1, why: "column " + ((concepts[c] === "final" ? final : midterm) + 1) +
                          " is the " + concepts[c] });
    }
    return { roles, unnamed };
}

// The words of a row's cells, to tell a heading row written again.
function row_words(cells, r, n) {
    const words = [];
    for (let c = 0; c < n; ++c) words.push(cells.text(r, c).toLowerCase());
    return words;
}

// What the sheet's look proposes: whether its first row that is not blank
// is a heading row (text where the rows below hold numbers; or alone, with
// a heading that names a role), a role for each column (see roles_of),
// the rows proposed out, each with why (its name blank, a name that no
// student has, such as "Points possible", a heading row again, its grades
// all blank), and the numeric columns left out that no heading's words
// left out, each with why, so that none is dropped unsaid.
// Returns { heading, heading_row, roles, skipped: [{ row, why }],
//           columns_left_out: [{ column, why }] }, rows and columns from 1,
// heading_row the row that heading would take as the headings (0 where
// every row is blank).
function propose(sheet) {
    const cells = cells_of(sheet);
    const n = columns(sheet);
    const top = heading_index(sheet, cells);
    const filled = [];
    for (let r = 0; r < sheet.rows.length; ++r)
        if (!cells.empty_row(r)) filled.push(r);
    const below = filled.slice(1);
    const concept_of = (c) => headings.heading_concept(cells.text(top, c));
    let heading = false;
    for (let c = 0; c < n && below.length > 0; ++c)
        if (!cells.blank(top, c) && cells.grade(top, c) === null && column_look(cells, below, c).numeric)
            heading = true;
    if (top >= 0 && below.length === 0) {
        let grades = false;
        let names = false;
        for (let c = 0; c < n; ++c) {
            grades = grades || cells.grade(top, c) !== null;
            names = names || (!cells.blank(top, c) && concept_of(c) !== null);
        }
        heading = names && !grades;
    }
    const data = heading ? below : filled;
    const concepts = [];
    const looks = [];
    for (let c = 0; c < n; ++c) {
        concepts.push(heading ? concept_of(c) : null);
        looks.push(column_look(cells, data, c));
    }
    const { roles, unnamed: columns_left_out } = roles_of(concepts, looks);
    const names = roles.map((r, c) => (r === "name" ? c : -1)).filter((c) => c >= 0);
    const grades = roles.map((r, c) => (r !== "name" && r !== "omit" ? c : -1)).filter((c) => c >= 0);
    const heading_words = heading ? row_words(cells, top, n) : null;
    const skipped = [];
    for (const r of data) {
        const name = names.map((c) => cells.text(r, c)).filter((t) => t !== "").join(" ");
        let why = null;
        if (heading_words !== null) {
            const words = row_words(cells, r, n);
            if (words.every((w, c) => w === heading_words[c])) why = "a repeated heading row";
        }
        // The words of a row of points possible may stand in any column
        // of text, as in one that is left out.
        if (why === null) {
            let first = name;
            for (let c = 0; c < n && first === ""; ++c)
                if (!cells.blank(r, c) && cells.grade(r, c) === null) first = cells.text(r, c);
            why = headings.row_concept(first);
        }
        if (why === null && names.length > 0 && name === "") why = "its name is blank";
        if (why === null && grades.length > 0 && grades.every((c) => cells.blank(r, c)))
            why = "its grades are all blank";
        if (why !== null) skipped.push({ row: r + 1, why });
    }
    return { heading, heading_row: top + 1, roles, skipped, columns_left_out };
}

// The class file made from the sheet with the teacher's choices:
//   choice.heading      the first row that is not blank is headings
//   choice.roles        each column's role, of sheet_roles
//   choice.skipped      a Set of the sheet's row numbers (from 1) left out
//   choice.blank_exam   "omit" or "zero": a blank midterm or final leaves
//                       the student out or is 0
//   choice.blank_homework  "omit" or "zero": a blank homework grade is
//                       left out of the list or is 0
//   choice.not_number   "omit", "zero" or "homework": a cell that is not a
//                       number leaves the student out, is 0, or, in a
//                       homework column, is left out of the list as a blank
//                       is (a midterm or final still leaves the student out)
//   choice.grade_names  "mark" or "omit": a name that begins as a grade
//                       does (a digit, a sign, a point) is written after
//                       name_mark, or leaves the student out
// A line a student, in the sheet's order: the name (the name columns
// joined by "_", whitespace in it made "_"), the midterm, the final and the
// homework in the columns' order, single spaces between, a line feed at
// the end. A student left with no homework is left out.
// Returns { text, students, list: [{ row, name, midterm, final, homework }],
//           left_out: [{ row, name, why }], changed: [{ row, name, what }],
//           renamed: [{ row, name, as }], comma_decimals, headings_only }:
// list the students as the class file holds them (the name as written,
// the grades as their texts), which the program reads back exactly;
// headings_only where the sheet holds headings and no other row.
function make_class(sheet, choice) {
    const cells = cells_of(sheet);
    const top = choice.heading ? heading_index(sheet, cells) : -1;
    const grade_names = choice.grade_names || "mark";
    const label = (c) => {
        const h = top >= 0 ? cells.text(top, c) : "";
        return h !== "" ? h : "column " + (c + 1);
    };
    const lines = [];
    const list = [];
    const left_out = [];
    const changed = [];
    const renamed = [];
    const of_role = (r) => choice.roles.map((role, c) => (role === r ? c : -1)).filter((c) => c >= 0);
    const name_columns = of_role("name");
    const exam_columns = [of_role("midterm"), of_role("final")];
    const homework_columns = of_role("homework");
    let comma_used = false;
    let rows_below = 0;
    sheet.rows.forEach((row, i) => {
        const number = i + 1;
        if (i <= top || cells.empty_row(i)) return;
        ++rows_below;
        if (choice.skipped.has(number)) return;
        // A lone surrogate cannot be written as UTF-8: it is written, and
        // so listed, as the replacement character. (No lookbehind: WebKit
        // 2.38 reads none.)
        const joined = name_columns.map((c) => cells.text(i, c)).filter((p) => p !== "").join("_")
            .replace(/\s+/g, "_")
            .replace(/[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g, (c) => (c.length === 2 ? c : "\ufffd"));
        const leave = (why) => left_out.push({ row: number, name: joined, why });
        if (joined === "") {
            leave(name_columns.length === 0 ? "no column is its name" : "its name is blank");
            return;
        }
        let name = joined;
        if (numeral_start.test(joined)) {
            if (grade_names === "omit") {
                leave("its name begins with a digit, a sign or a point, as a grade does");
                return;
            }
            name = name_mark + joined;
        }
        const notes = [];
        // The grade of column c, "0" for a cell taken as 0, or what leaves
        // out the grade or the student.
        const take = (c, blank_choice, homework) => {
            if (cells.blank(i, c)) {
                if (blank_choice === "zero") {
                    notes.push(label(c) + " is blank: taken as 0");
                    return "0";
                }
                return { why: label(c) + " is blank", student: !homework };
            }
            const grade = cells.grade(i, c);
            if (grade !== null) {
                if (grade !== cells.text(i, c)) comma_used = true;
                return grade;
            }
            const said = label(c) + " (" + cells.text(i, c) + ") is not a number";
            if (choice.not_number === "zero") {
                notes.push(said + ": taken as 0");
                return "0";
            }
            return { why: said, student: !(homework && choice.not_number === "homework") };
        };
        const exams = [];
        for (const cols of exam_columns) {
            const exam = exams.length === 0 ? "midterm" : "final";
            if (cols.length !== 1) {
                leave((cols.length === 0 ? "no column is its " : "more than one column is its ") + exam);
                return;
            }
            const g = take(cols[0], choice.blank_exam, false);
            if (typeof g !== "string") {
                leave(g.why);
                return;
            }
            exams.push(g);
        }
        const homework = [];
        for (const c of homework_columns) {
            const g = take(c, choice.blank_homework, true);
            if (typeof g === "string") {
                homework.push(g);
            } else if (g.student) {
                leave(g.why);
                return;
            } else {
                notes.push(g.why + ": left out of the homework");
            }
        }
        if (homework.length === 0) {
            leave("it has no homework grade");
            return;
        }
        if (name !== joined) renamed.push({ row: number, name: joined, as: name });
        for (const what of notes) changed.push({ row: number, name, what });
        lines.push([name, ...exams, ...homework].join(" ") + "\n");
        list.push({ row: number, name, midterm: exams[0], final: exams[1], homework });
    });
    return {
        text: lines.join(""), students: lines.length, list, left_out, changed, renamed,
        comma_decimals: comma_used, headings_only: top >= 0 && rows_below === 0,
    };
}

Object.assign(exports, { sheet_roles, sheet_text, read_sheet, is_class_file, propose, proposed_choice, make_class });
})(typeof module !== "undefined" ? module.exports : (self.failsSheet = {}),
   typeof module !== "undefined" ? require("./headings.js") : self.failsHeadings);

// SPDX-License-Identifier: MIT
// A spreadsheet's export made into a class file: the sheet read (its
// delimiter found by Papa Parse), the columns' roles and the heading row
// proposed, and the class file made from the roles and choices the teacher
// keeps, with every student left out and every cell changed said. Nothing
// is guessed silently: a grade is its cell's text, trimmed, at most with a
// decimal comma made a point. Runs in the page and under node.
"use strict";

(function (exports) {

const sheet_roles = ["name", "midterm", "final", "homework", "omit"];

// A grade as the program reads it whole: a sign, digits with at most one
// point among them, an exponent.
const number_form = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
// A decimal written with a comma: digits, a comma, digits.
const comma_form = /^[+-]?\d*,\d+$/;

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

function blank(cell) {
    return cell === undefined || cell.trim() === "";
}

// The grade a cell holds as the program would read it, or null: its text
// trimmed, a decimal comma made a point where comma_decimals.
function grade_of(cell, comma_decimals) {
    let t = cell.trim();
    if (comma_decimals && comma_form.test(t)) t = t.replace(",", ".");
    return number_form.test(t) ? t : null;
}

// Whether the sheet writes decimals with a comma: one of its cells is a
// decimal with a comma (50,5), as semicolon-separated sheets have them.
function writes_comma_decimals(sheet) {
    return sheet.rows.some((row) => row.some((cell) => comma_form.test(cell.trim())));
}

function columns(sheet) {
    return sheet.rows.reduce((n, row) => Math.max(n, row.length), 0);
}

// Whether most of the non-blank cells of column c in rows are grades.
function numeric_column(rows, c, comma_decimals) {
    let numbers = 0;
    let texts = 0;
    for (const row of rows) {
        if (blank(row[c])) continue;
        if (grade_of(row[c], comma_decimals) !== null) ++numbers;
        else ++texts;
    }
    return numbers > texts;
}

// The role a heading names, or null where it names none. Words in any
// case, with numbers or points after them: "HW 3", "Quiz2 (10 pts)".
function heading_role(heading) {
    const words = heading.toLowerCase().split(/[^a-z]+/).filter((w) => w !== "");
    const has = (...names) => words.some((w) => names.includes(w));
    if (has("id", "email", "mail", "section", "number", "no", "total", "average", "grade", "score"))
        return null;
    if (has("mid", "midterm", "midterms")) return "midterm";
    if (has("final", "exam", "finals")) return "final";
    if (has("homework", "homeworks", "hw", "assignment", "assignments", "quiz", "quizzes"))
        return "homework";
    if (has("name", "student", "first", "last", "surname", "given", "family", "forename"))
        return "name";
    return null;
}

// What the sheet's look proposes: whether its first row is a heading row
// (text where the other rows hold numbers), and a role for each column,
// from the headings where they name some, otherwise by position: the
// first column of text is the name, the next two numeric ones the midterm
// and the final, the other numeric ones homework, the rest left out.
// Returns { heading, roles }.
function propose(sheet) {
    const n = columns(sheet);
    const decimals = writes_comma_decimals(sheet);
    const rows = sheet.rows.filter((row) => !row.every(blank));
    const first = rows[0] || [];
    const rest = rows.slice(1);
    let heading = false;
    for (let c = 0; c < n && rest.length > 0; ++c)
        if (!blank(first[c]) && grade_of(first[c], decimals) === null && numeric_column(rest, c, decimals))
            heading = true;
    const roles = new Array(n).fill("omit");
    if (heading) {
        const named = first.map((h) => heading_role(h || ""));
        if (named.some((r) => r !== null)) {
            named.forEach((r, c) => { roles[c] = r || "omit"; });
            return { heading, roles };
        }
    }
    const data = heading ? rest : rows;
    let exams = 0;
    let name = false;
    for (let c = 0; c < n; ++c) {
        if (numeric_column(data, c, decimals)) {
            roles[c] = exams === 0 ? "midterm" : exams === 1 ? "final" : "homework";
            ++exams;
        } else if (!name && data.some((row) => !blank(row[c]))) {
            roles[c] = "name";
            name = true;
        }
    }
    return { heading, roles };
}

// The class file made from the sheet with the teacher's choices:
//   choice.heading      the first row is headings, not a student
//   choice.roles        each column's role, of sheet_roles
//   choice.skipped      the sheet's row numbers (from 1) left out
//   choice.blank_exam, choice.blank_homework, choice.not_number
//                       "omit" or "zero": a blank midterm or final leaves
//                       the student out or is 0; a blank homework grade is
//                       left out of the list or is 0; a cell that is not a
//                       number leaves the student out or is 0
// A line a student, in the sheet's order: the name (the name columns
// joined by "_", a space in it made "_"), the midterm, the final and the
// homework in the columns' order, single spaces between, a line feed at
// the end. A student left with no homework is left out.
// Returns { text, students, left_out: [{ row, name, why }],
//           changed: [{ row, name, what }], comma_decimals }.
function make_class(sheet, choice) {
    const decimals = writes_comma_decimals(sheet);
    const label = (c) => {
        const h = choice.heading && sheet.rows[0] ? (sheet.rows[0][c] || "").trim() : "";
        return h !== "" ? h : "column " + (c + 1);
    };
    const lines = [];
    const left_out = [];
    const changed = [];
    const of_role = (r) => choice.roles.map((role, c) => (role === r ? c : -1)).filter((c) => c >= 0);
    const name_columns = of_role("name");
    const exam_columns = [of_role("midterm"), of_role("final")];
    const homework_columns = of_role("homework");
    let comma_used = false;
    sheet.rows.forEach((row, i) => {
        const number = i + 1;
        if ((choice.heading && i === 0) || row.every(blank) || choice.skipped.has(number)) return;
        const name = name_columns.map((c) => (row[c] || "").trim()).filter((p) => p !== "")
            .join("_").replace(/\s+/g, "_");
        const leave = (why) => left_out.push({ row: number, name, why });
        if (name === "") {
            leave(name_columns.length === 0 ? "no column is its name" : "its name is blank");
            return;
        }
        const notes = [];
        // The grade of column c, "0" for a cell taken as 0, or null where
        // the student or the grade is left out; why says which.
        const take = (c, blank_choice, blank_leaves_student) => {
            const cell = row[c] === undefined ? "" : row[c];
            if (blank(cell)) {
                if (blank_choice === "zero") {
                    notes.push(label(c) + " is blank: taken as 0");
                    return "0";
                }
                return { why: label(c) + " is blank", student: blank_leaves_student };
            }
            const grade = grade_of(cell, decimals);
            if (grade !== null) {
                if (grade !== cell.trim()) comma_used = true;
                return grade;
            }
            if (choice.not_number === "zero") {
                notes.push(label(c) + " (" + cell.trim() + ") is not a number: taken as 0");
                return "0";
            }
            return { why: label(c) + " (" + cell.trim() + ") is not a number", student: true };
        };
        const exams = [];
        for (const cols of exam_columns) {
            const exam = exams.length === 0 ? "midterm" : "final";
            if (cols.length !== 1) {
                leave((cols.length === 0 ? "no column is its " : "more than one column is its ") + exam);
                return;
            }
            const g = take(cols[0], choice.blank_exam, true);
            if (typeof g !== "string") {
                leave(g.why);
                return;
            }
            exams.push(g);
        }
        const homework = [];
        for (const c of homework_columns) {
            const g = take(c, choice.blank_homework, false);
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
        for (const what of notes) changed.push({ row: number, name, what });
        lines.push([name, ...exams, ...homework].join(" ") + "\n");
    });
    return { text: lines.join(""), students: lines.length, left_out, changed, comma_decimals: comma_used };
}

Object.assign(exports, { sheet_roles, sheet_text, read_sheet, propose, make_class });
})(typeof module !== "undefined" ? module.exports : (self.failsSheet = {}));

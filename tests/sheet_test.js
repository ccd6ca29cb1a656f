// SPDX-License-Identifier: MIT
// The rules by which the page makes a class file of a spreadsheet's
// export: the sheet read, the heading row and roles proposed, the cells
// taken exactly, blanks and non-numbers under each choice, names joined
// and marked; and, over random sheets, the class file that the program
// reads as the students listed.
// Usage: node --test tests/sheet_test.js (with Papa Parse in node_modules/)
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const Papa = require(path.join(__dirname, "..", "node_modules", "papaparse"));
const sheet = require(path.join(__dirname, "..", "web", "sheet.js"));
const { read_class } = require(path.join(__dirname, "class_reading.js"));

const read = (text) => sheet.read_sheet(text, Papa);
const defaults = { skipped: new Set(), blank_exam: "omit", blank_homework: "omit", not_number: "omit" };
// The class file of text with the roles proposed and the choices given.
function made(text, choices = {}) {
    const s = read(text);
    return sheet.make_class(s, { ...sheet.propose(s), ...defaults, ...choices });
}

test("read_sheet finds the delimiter and reads fields as a spreadsheet writes them", () => {
    const cases = [
        ["Ann,50,60,70\nBob,40,50,60\n", ",", [["Ann", "50", "60", "70"], ["Bob", "40", "50", "60"]]],
        ["Ann;50,5;60;70\nBob;40;50,5;60\n", ";", [["Ann", "50,5", "60", "70"], ["Bob", "40", "50,5", "60"]]],
        ["Ann\t50\t60\t70\nBob\t40\t50\t60", "\t", [["Ann", "50", "60", "70"], ["Bob", "40", "50", "60"]]],
        ['"Lee, Ann",50,60\r\n"Say ""Bo""",1,2\r\n', ",", [["Lee, Ann", "50", "60"], ['Say "Bo"', "1", "2"]]],
        ["\ufeffName;Mid\r\nAnn;5\r\n", ";", [["Name", "Mid"], ["Ann", "5"]]],
        ["Ann,1,2\n\nBob,3,4\n", ",", [["Ann", "1", "2"], [""], ["Bob", "3", "4"]]],
    ];
    for (const [text, delimiter, rows] of cases) {
        const s = read(text);
        assert.strictEqual(s.delimiter, delimiter, JSON.stringify(text));
        assert.deepStrictEqual(s.rows, rows, JSON.stringify(text));
    }
});

test("is_class_file tells a class file from a sheet, whatever the file's name", () => {
    const cases = [
        ["Ann 50 60 70\nBob\t40 50 60\n", true],
        ["Ann\n50 60 70\n\n", true],
        ["Ann Lee\t50\t60\t70\n", false],
        ["Name,Mid,Final,HW\nAnn,50,60,70\n", false],
        ["Ann;50;60;70\n", false],
        ["Ann\nBob\n", false],
        ["", false],
    ];
    for (const [text, want] of cases) assert.strictEqual(sheet.is_class_file(read(text)), want, JSON.stringify(text));
    assert.strictEqual(sheet.is_class_file({ rows: [["Ann 50 60 70"]], delimiter: null, kinds: [["s"]] }), false);
});

test("sheet_text reads UTF-8, and Windows-1252 where the bytes are not UTF-8", () => {
    assert.deepStrictEqual(sheet.sheet_text(new Uint8Array([0xef, 0xbb, 0xbf, 0x41, 0xc3, 0xa9])),
                           { text: "A\u00e9", encoding: "utf-8" });
    assert.deepStrictEqual(sheet.sheet_text(new Uint8Array([0x41, 0xe9])), { text: "A\u00e9", encoding: "windows-1252" });
});

test("propose takes a first row of text over numbers as headings, and roles from them", () => {
    const cases = [
        ["Name,Midterm,Final,HW1,HW2\nAnn,1,2,3,4\n", true, ["name", "midterm", "final", "homework", "homework"]],
        ["Student ID,First Name,Last Name,E-mail,Section,Mid-term (100 pts),Final Exam,Quiz 1,Assignment2\n" +
         "7,Ann,Lee,a@b,A,1,2,3,4\n",
         true, ["omit", "name", "name", "omit", "omit", "midterm", "final", "homework", "homework"]],
        ["STUDENT,MID,FINAL,hw 1 (10 points)\nAnn,1,2,3\n", true, ["name", "midterm", "final", "homework"]],
        // Headings that name no role: by position.
        ["Who,A,B,C,D\nAnn,1,2,3,4\n", true, ["name", "midterm", "final", "homework", "homework"]],
        // No heading row: by position, text columns after the name left out.
        ["7,Ann,x,50,60,70\n8,Bob,y,40,50,60\n", false, ["midterm", "name", "omit", "final", "homework", "homework"]],
        ["Ann,50,60,70\nBob,40,50,60\n", false, ["name", "midterm", "final", "homework"]],
        // A row of text over text is no heading row.
        ["Ann,Lee\nBob,Ray\n", false, ["name", "omit"]],
    ];
    for (const [text, heading, roles] of cases) {
        const p = sheet.propose(read(text));
        assert.deepStrictEqual({ heading: p.heading, roles: p.roles }, { heading, roles }, JSON.stringify(text));
    }
});

test("make_class writes each grade as its cell holds it, a decimal comma made a point", () => {
    const cases = [
        ["Ann,50,60,70,80\n", "Ann 50 60 70 80\n"],
        ["Ann, 50.50 , 007 ,1e2,-3\n", "Ann 50.50 007 1e2 -3\n"],
        ["Ann;50,5;60;70,25\n", "Ann 50.5 60 70.25\n"],
        ['Ann,"50,5",60,70\n', "Ann 50.5 60 70\n"],
        ["Ann\t50,5\t60\t,5\n", "Ann 50.5 60 .5\n"],
    ];
    for (const [text, want] of cases) assert.strictEqual(made(text).text, want, JSON.stringify(text));
    assert.strictEqual(made("Ann;50,5;60;70\n").comma_decimals, true);
    assert.strictEqual(made("Ann,50,60,70\n").comma_decimals, false);
});

test("make_class joins the name columns with _ and turns spaces in a name into _", () => {
    const text = "First,Last,Mid,Final,HW\nAnn Marie,Lee,1,2,3\n,Ray,4,5,6\nBo,,7,8,9\n\"Lee, Ann\",,1,2,3\n";
    assert.strictEqual(made(text).text, "Ann_Marie_Lee 1 2 3\nRay 4 5 6\nBo 7 8 9\nLee,_Ann 1 2 3\n");
});

test("make_class leaves out or zeroes blanks and non-numbers as chosen, and says so", () => {
    const text = "Name,Mid,Final,HW1,HW2\nAnn,,60,70,80\nBob,40,50,,55\nCy,30,abs,20,\nDee,1,2,,\n";
    const cases = [
        [{}, "Bob 40 50 55\n",
         [[2, "Ann", "Mid is blank"], [4, "Cy", "Final (abs) is not a number"], [5, "Dee", "it has no homework grade"]],
         [[3, "Bob", "HW1 is blank: left out of the homework"]]],
        [{ blank_exam: "zero" }, "Ann 0 60 70 80\nBob 40 50 55\n",
         [[4, "Cy", "Final (abs) is not a number"], [5, "Dee", "it has no homework grade"]],
         [[2, "Ann", "Mid is blank: taken as 0"], [3, "Bob", "HW1 is blank: left out of the homework"]]],
        [{ blank_homework: "zero", not_number: "zero" }, "Bob 40 50 0 55\nCy 30 0 20 0\nDee 1 2 0 0\n",
         [[2, "Ann", "Mid is blank"]],
         [[3, "Bob", "HW1 is blank: taken as 0"], [4, "Cy", "Final (abs) is not a number: taken as 0"],
          [4, "Cy", "HW2 is blank: taken as 0"], [5, "Dee", "HW1 is blank: taken as 0"],
          [5, "Dee", "HW2 is blank: taken as 0"]]],
    ];
    for (const [choices, want, left, changed] of cases) {
        const m = made(text, choices);
        assert.strictEqual(m.text, want, JSON.stringify(choices));
        assert.deepStrictEqual(m.left_out.map((l) => [l.row, l.name, l.why]), left, JSON.stringify(choices));
        assert.deepStrictEqual(m.changed.map((c) => [c.row, c.name, c.what]), changed, JSON.stringify(choices));
        assert.strictEqual(m.students, want.split("\n").length - 1);
    }
});

test("make_class takes the rows and roles the teacher keeps", () => {
    const text = "Name,Mid,Final,HW\nPoints possible,100,100,10\nAnn,1,2,3\n,4,5,6\n";
    const m = made(text, { skipped: new Set([2]) });
    assert.strictEqual(m.text, "Ann 1 2 3\n");
    assert.deepStrictEqual(m.left_out, [{ row: 4, name: "", why: "its name is blank" }]);
    const s = read(text);
    const none = sheet.make_class(s, { ...defaults, heading: false, roles: ["name", "midterm", "final", "omit"] });
    assert.deepStrictEqual(none.left_out.map((l) => [l.row, l.why]),
                           [[1, "Mid (text) is not a number"], [2, "it has no homework grade"],
                            [3, "it has no homework grade"], [4, "its name is blank"]].map(([r, w]) =>
                               [r, w.replace("Mid (text)", "column 2 (Mid)")]));
    const twice = sheet.make_class(s, { ...defaults, heading: true, roles: ["name", "midterm", "midterm", "homework"] });
    assert.strictEqual(twice.left_out[1].why, "more than one column is its midterm");
});

// Gradebooks as their services export them: the heading row in each form
// and language, a points-possible row where they write one, two students.
// Each: the export, the roles proposed, the rows proposed out.
const gradebooks = [
    ["Canvas",
     "Student,ID,SIS User ID,SIS Login ID,Section,Homework 1 (1001),Quiz 1 (1002),Midterm Exam (1003)," +
     "Final Exam (1004),Current Score,Unposted Current Score,Final Score,Unposted Final Score,Current Grade," +
     "Final Grade\n" +
     "    Points Possible,,,,,10,10,100,100,(read only),(read only),(read only),(read only),(read only)," +
     "(read only)\n" +
     "\"O'Connor, Kai\",101,s101,koconnor,Math 1,8,9,70,65,75.5,75.5,70.1,70.1,C,C-\n" +
     "\"Lee, Ann\",102,s102,alee,Math 1,10,7,50,40,60,60,50,50,D,F\n",
     ["name", "omit", "omit", "omit", "omit", "homework", "homework", "midterm", "final",
      "omit", "omit", "omit", "omit", "omit", "omit"],
     [[2, "a points-possible row"]]],
    ["Moodle",
     "First name,Last name,ID number,Institution,Department,Email address,Quiz: Midterm (Real)," +
     "Assignment: Homework 1 (Real),Assignment: Homework 2 (Real),Assignment: Final Exam (Real)," +
     "Course total (Real),Last downloaded from this course\n" +
     "Kai,O'Connor,,,,kai@example.org,70.00,8.00,9.00,65.00,152.00,1767436800\n" +
     "Ann,Lee,,,,ann@example.org,50.00,10.00,7.00,40.00,107.00,1767436800\n",
     ["name", "name", "omit", "omit", "omit", "omit", "midterm", "homework", "homework", "final", "omit", "omit"],
     []],
    ["Moodle, in French",
     "Prénom,Nom,Numéro d'identification,Institution,Département,Adresse de courriel,Test : Partiel (Réel)," +
     "Devoir : Devoir 1 (Réel),Devoir : Devoir 2 (Réel),Test : Examen final (Réel),Total du cours (Réel)," +
     "Dernier téléchargement depuis ce cours\n" +
     "Kai,O'Connor,,,,kai@example.org,70.00,8.00,9.00,65.00,152.00,1767436800\n" +
     "Ann,Lee,,,,ann@example.org,50.00,10.00,7.00,40.00,107.00,1767436800\n",
     ["name", "name", "omit", "omit", "omit", "omit", "midterm", "homework", "homework", "final", "omit", "omit"],
     []],
    ["Moodle, in German, with decimal commas",
     "Vorname;Nachname;ID-Nummer;Institution;Abteilung;E-Mail-Adresse;Test: Zwischenprüfung (Punkte);" +
     "Aufgabe: Hausaufgabe 1 (Punkte);Aufgabe: Hausaufgabe 2 (Punkte);Test: Abschlussklausur (Punkte);" +
     "Kurs gesamt (Punkte);Zuletzt aus diesem Kurs heruntergeladen\n" +
     "Kai;O'Connor;;;;kai@example.org;70,00;8,00;9,00;65,00;152,00;1,77E+09\n" +
     "Ann;Lee;;;;ann@example.org;50,00;10,00;7,00;40,00;107,00;1,77E+09\n",
     ["name", "name", "omit", "omit", "omit", "omit", "midterm", "homework", "homework", "final", "omit", "omit"],
     []],
    ["Moodle, in Spanish",
     "Nombre,Apellido(s),Número de ID,Institución,Departamento,Dirección de correo,Cuestionario: Parcial (Real)," +
     "Tarea: Tarea 1 (Real),Tarea: Tarea 2 (Real),Cuestionario: Examen final (Real),Total del curso (Real)," +
     "Última descarga de este curso\n" +
     "Kai,O'Connor,,,,kai@example.org,70.00,8.00,9.00,65.00,152.00,1767436800\n",
     ["name", "name", "omit", "omit", "omit", "omit", "midterm", "homework", "homework", "final", "omit", "omit"],
     []],
    ["Moodle, in Italian",
     "Nome,Cognome,Numero ID,Istituto,Dipartimento,Indirizzo email,Quiz: Prova intermedia (Reale)," +
     "Compito: Compito 1 (Reale),Compito: Compito 2 (Reale),Quiz: Esame finale (Reale),Totale corso (Reale)," +
     "Ultimo download da questo corso\n" +
     "Kai,O'Connor,,,,kai@example.org,70.00,8.00,9.00,65.00,152.00,1767436800\n",
     ["name", "name", "omit", "omit", "omit", "omit", "midterm", "homework", "homework", "final", "omit", "omit"],
     []],
    ["Moodle, in Portuguese",
     "Nome,Sobrenome,Número de identificação,Instituição,Departamento,Endereço de email," +
     "Questionário: Prova parcial (Real),Tarefa: Tarefa 1 (Real),Tarefa: Tarefa 2 (Real)," +
     "Questionário: Exame final (Real),Total do curso (Real),Último download deste curso\n" +
     "Kai,O'Connor,,,,kai@example.org,70.00,8.00,9.00,65.00,152.00,1767436800\n",
     ["name", "name", "omit", "omit", "omit", "omit", "midterm", "homework", "homework", "final", "omit", "omit"],
     []],
    ["Google Classroom",
     "Last Name,First Name,Email Address,Homework 1,Midterm,Final Exam,Quiz 1\n" +
     "Points possible,,,10,100,100,10\n" +
     "O'Connor,Kai,kai@example.org,8,70,65,9\n" +
     "Lee,Ann,ann@example.org,10,50,40,7\n",
     ["name", "name", "omit", "homework", "midterm", "final", "homework"],
     [[2, "a points-possible row"]]],
    ["Blackboard",
     "Last Name\tFirst Name\tUsername\tStudent ID\tLast Access\tAvailability\t" +
     "Midterm [Total Pts: 100 Score] |2104\tFinal Exam [Total Pts: 100 Score] |2105\t" +
     "Homework 1 [Total Pts: 10 Score] |2106\tWeighted Total [Total Pts: up to 100 Percentage] |2107\t" +
     "Total [Total Pts: up to 220 Score] |2108\n" +
     "O'Connor\tKai\tkoconnor\t101\t2026-12-01 10:00:00\tYes\t70\t65\t8\t68.5\t143\n" +
     "Lee\tAnn\talee\t102\t2026-12-02 11:00:00\tYes\t50\t40\t10\t47\t100\n",
     ["name", "name", "omit", "omit", "omit", "omit", "midterm", "final", "homework", "omit", "omit"],
     []],
    ["exams by number, labs",
     "Name,Test 1,Test 2,Test 3,Lab 1,Lab 2\nAnn,1,2,3,4,5\n",
     ["name", "midterm", "omit", "final", "homework", "homework"], []],
    ["a gradebook in French",
     "Nom,Prénom,Partiel,Examen,Devoir 1,Devoir 2,Moyenne\nLee,Ann,50,40,10,7,35\n" +
     "Moyenne de la classe,,60,52,9,8,47\n",
     ["name", "name", "midterm", "final", "homework", "homework", "omit"], [[3, "an average row"]]],
    ["a gradebook in German",
     "Nachname;Vorname;Zwischenklausur;Klausur;Übung 1;Übung 2;Endnote\nLee;Ann;50;40;10;7;4,0\n" +
     "Punkte möglich;;100;100;10;10;\n",
     ["name", "name", "midterm", "final", "homework", "homework", "omit"], [[3, "a points-possible row"]]],
    ["a gradebook in Spanish",
     "Apellido,Nombre,Parcial,Examen final,Tarea 1,Tarea 2,Nota final\nLee,Ann,50,40,10,7,35\n",
     ["name", "name", "midterm", "final", "homework", "homework", "omit"], []],
    ["a gradebook in Italian",
     "Cognome,Nome,Compitino,Esame,Esercizio 1,Esercizio 2,Media\nLee,Ann,50,40,10,7,35\n",
     ["name", "name", "midterm", "final", "homework", "homework", "omit"], []],
    ["a gradebook in Portuguese",
     "Nome completo,Prova 1,Prova 2,Trabalho 1,Trabalho 2,Média final\nAnn Lee,50,40,10,7,35\n",
     ["name", "midterm", "final", "homework", "homework", "omit"], []],
];

test("propose takes each gradebook's headings as they come", () => {
    for (const [shape, text, roles, skipped] of gradebooks) {
        const p = sheet.propose(read(text));
        assert.strictEqual(p.heading, true, shape);
        assert.deepStrictEqual(p.roles, roles, shape);
        assert.deepStrictEqual(p.skipped.map((s) => [s.row, s.why]), skipped, shape);
    }
});

test("propose names the student only with text, and says which numeric columns it leaves out", () => {
    const cases = [
        // A numeric column named as the name is none; a login is the name
        // where nothing else is.
        ["Student,Login,Midterm,Final,HW\n1001,ann,1,2,3\n1002,bob,4,5,6\n",
         ["omit", "name", "midterm", "final", "homework"], []],
        ["Name,Username,Midterm,Final,HW\nAnn,ann,1,2,3\n", ["name", "omit", "midterm", "final", "homework"], []],
        // Columns whose headings name nothing: the homework where no
        // heading names homework, otherwise left out and said.
        ["Name,Midterm,Final,HW1,Participation,Remark\nAnn,1,2,3,4,good\n",
         ["name", "midterm", "final", "homework", "omit", "omit"], [[5, "its heading names no role"]]],
        ["Name,Midterm,Final,Essay 1,Essay 2\nAnn,1,2,3,4\n", ["name", "midterm", "final", "homework", "homework"], []],
        // Exams past the two taken.
        ["Name,Test 1,Test 2,Test 3,HW\nAnn,1,2,3,4\n", ["name", "midterm", "omit", "final", "homework"],
         [[3, "an exam besides the midterm and the final"]]],
        ["Name,Midterm 1,Midterm 2,Final,HW\nAnn,1,2,3,4\n", ["name", "midterm", "omit", "final", "homework"],
         [[3, "column 2 is the midterm"]]],
        ["Name,Midterm,Exam,HW\nAnn,1,2,3\n", ["name", "midterm", "final", "homework"], []],
        ["Name,Exam,Final,HW\nAnn,1,2,3\n", ["name", "midterm", "final", "homework"], []],
        // Headings that name only the name and what is left out: the
        // grades by position among the rest.
        ["Name,Student ID,A,B,C\nAnn,7,1,2,3\n", ["name", "omit", "midterm", "final", "homework"], []],
    ];
    for (const [text, roles, left] of cases) {
        const p = sheet.propose(read(text));
        assert.deepStrictEqual(p.roles, roles, JSON.stringify(text));
        assert.deepStrictEqual(p.columns_left_out.map((l) => [l.column, l.why]), left, JSON.stringify(text));
    }
});

test("propose proposes out the rows that are no student, each with why", () => {
    const text = "Name,Mid,Final,HW1,HW2\n" +
        "Points Possible,100,100,10,10\n" +
        "Ann,50,60,7,8\n" +
        ",40,50,6,7\n" +
        "Name,Mid,Final,HW1,HW2\n" +
        "Bob,,,,\n" +
        "\n" +
        "Class average,45,55,6.5,7.5\n" +
        "Max,1,2,3,4\n";
    assert.deepStrictEqual(sheet.propose(read(text)).skipped, [
        { row: 2, why: "a points-possible row" },
        { row: 4, why: "its name is blank" },
        { row: 5, why: "a repeated heading row" },
        { row: 6, why: "its grades are all blank" },
        { row: 8, why: "an average row" },
    ]);
    // The words may stand in a column that is not the name's.
    assert.deepStrictEqual(sheet.propose(read("ID,Name,Mid,Final,HW\nPoints possible,,100,100,10\n7,Ann,1,2,3\n")).skipped,
                           [{ row: 2, why: "a points-possible row" }]);
    // Without headings, rows are judged by their cells alone.
    assert.deepStrictEqual(sheet.propose(read("Ann,1,2,3\nTotal,1,2,3\n")).skipped, [{ row: 2, why: "a total row" }]);
});

test("a sheet of headings alone is proposed as headings, and make_class says it holds no student", () => {
    const cases = [
        ["ID,Name,Midterm,Final,HW1\n", true, true],
        ["\n\nName;Partiel;Examen;Devoir 1\n\n", true, true],
        ["Name,Midterm,Final,HW1\nAnn,1,2,3\n", true, false],
        // One row of text that names no role is a student's.
        ["Ann,Lee,Bo\n", false, false],
        ["", false, false],
    ];
    for (const [text, heading, only] of cases) {
        const s = read(text);
        const p = sheet.propose(s);
        assert.strictEqual(p.heading, heading, JSON.stringify(text));
        assert.strictEqual(p.heading_row, text === "" ? 0 : text.startsWith("\n") ? 3 : 1, JSON.stringify(text));
        const m = sheet.make_class(s, { ...sheet.proposed_choice(), ...p, skipped: new Set() });
        assert.strictEqual(m.headings_only, only, JSON.stringify(text));
    }
});

test("proposed_choice leaves out blanks and non-numbers and marks names that begin as grades", () => {
    assert.deepStrictEqual(sheet.proposed_choice(),
                           { blank_exam: "omit", blank_homework: "omit", not_number: "omit", grade_names: "mark" });
});

test("a workbook's cell is a grade only where it holds a number", () => {
    const s = {
        rows: [["Name", "Midterm", "Final", "HW1", "HW2"],
               ["Ann", "50", "60", "70", "80"],
               ["Bob", "50", "60", "70", "2026-12-01"],
               ["Cy", "50,5", "60", "TRUE", "#DIV/0!"],
               ["Dee", "1e+21", "60", "", "7"]],
        delimiter: null,
        kinds: [["s", "s", "s", "s", "s"],
                ["s", "n", "n", "s", "n"],
                ["s", "n", "n", "n", "d"],
                ["s", "s", "n", "b", "e"],
                ["s", "n", "n", "", "n"]],
    };
    const p = sheet.propose(s);
    assert.deepStrictEqual([p.heading, p.roles], [true, ["name", "midterm", "final", "homework", "homework"]]);
    const m = sheet.make_class(s, { ...sheet.proposed_choice(), ...p, skipped: new Set(), not_number: "homework" });
    assert.strictEqual(m.text, "Ann 50 60 80\nBob 50 60 70\nDee 1e+21 60 7\n");
    assert.deepStrictEqual(m.left_out.map((l) => [l.row, l.why]), [[4, "Midterm (50,5) is not a number"]]);
    assert.deepStrictEqual(m.changed.map((c) => [c.row, c.what]), [
        [2, "HW1 (70) is not a number: left out of the homework"],
        [3, "HW2 (2026-12-01) is not a number: left out of the homework"],
        [5, "HW1 is blank: left out of the homework"],
    ]);
    assert.strictEqual(m.comma_decimals, false);
});

test("make_class leaves a homework cell that is not a number out of the homework where chosen", () => {
    const text = "Name,Mid,Final,HW1,HW2\nAnn,50,60,EX,80\nBob,-,50,40,-\nCy,30,40,EX,-\n";
    const m = made(text, { not_number: "homework" });
    assert.strictEqual(m.text, "Ann 50 60 80\n");
    assert.deepStrictEqual(m.left_out.map((l) => [l.row, l.why]),
                           [[3, "Mid (-) is not a number"], [4, "it has no homework grade"]]);
    assert.deepStrictEqual(m.changed.map((c) => [c.row, c.what]),
                           [[2, "HW1 (EX) is not a number: left out of the homework"]]);
});

test("make_class never writes a name as it stands where the program would read it as a grade", () => {
    const text = "Name,Mid,Final,HW\n42nd Street,50,50,50\nAlice,90,80,70\n42nd Street,50,50,50\n" +
        "-Anne,1,2,3\n+33,1,2,3\n.5,1,2,3\n1e5,1,2,3\ne5,1,2,3\n_1,1,2,3\n";
    const marked = made(text);
    assert.strictEqual(marked.text, "_42nd_Street 50 50 50\nAlice 90 80 70\n_42nd_Street 50 50 50\n" +
                       "_-Anne 1 2 3\n_+33 1 2 3\n_.5 1 2 3\n_1e5 1 2 3\ne5 1 2 3\n_1 1 2 3\n");
    assert.deepStrictEqual(marked.renamed.map((r) => [r.row, r.name, r.as]), [
        [2, "42nd_Street", "_42nd_Street"], [4, "42nd_Street", "_42nd_Street"], [5, "-Anne", "_-Anne"],
        [6, "+33", "_+33"], [7, ".5", "_.5"], [8, "1e5", "_1e5"],
    ]);
    const omitted = made(text, { grade_names: "omit" });
    assert.strictEqual(omitted.text, "Alice 90 80 70\ne5 1 2 3\n_1 1 2 3\n");
    assert.deepStrictEqual(omitted.left_out.map((l) => l.row), [2, 4, 5, 6, 7, 8]);
    assert.strictEqual(omitted.left_out[0].why, "its name begins with a digit, a sign or a point, as a grade does");
    assert.deepStrictEqual(omitted.renamed, []);
});

test("make_class takes as grades only numbers the program reads whole", () => {
    const cells = ["1e999", "-1e999", "0x1A", "inf", "nan", "1e", "5E+", "+", ".", "1.2.3", "1,5,5", "5%", "\u0665"];
    for (const cell of cells) {
        const m = made("Name,Mid,Final,HW\nAnn," + JSON.stringify(cell) + ",60,70\n");
        assert.strictEqual(m.students, 0, cell);
        assert.match(m.left_out[0].why, /is not a number$/, cell);
    }
    assert.strictEqual(made("Name,Mid,Final,HW\nAnn,1e308,-1e-400,1.7976931348623157e308\n").text,
                       "Ann 1e308 -1e-400 1.7976931348623157e308\n");
});

test("make_class makes a name of every whitespace the program splits on one name", () => {
    const m = made("Name\tMid\tFinal\tHW\n\"Ann\u000bMarie\u000c Lee\r\"\t1\t2\t3\n\"Bo\u00a0Ray\"\t4\t5\t6\n");
    assert.strictEqual(m.text, "Ann_Marie_Lee 1 2 3\nBo_Ray 4 5 6\n");
});

// A generator of numbers from a seed, the same on every run.
function random_of(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = Math.imul(a ^ (a >>> 15), 1 | a);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// Cells that test the rules at their edges: names of digits, signs,
// points, the program's whitespace and other spaces, quotes, text beyond
// ASCII; grades in every form, readable or not; blanks.
const pieces = ["Ann", "Lee", "42", "-", "+", ".", "e", "E", "5", "0x1A", "inf", " ", "\t", "\n", "\v", "\f",
                "\r", "\u00a0", "\u2028", "\"", "'", ",", "_", "\u00e9", "\u00df", "\ud83d\ude00", "\ud800",
                "Points Possible", "Total", "Name", "HW", "Mid"];
const grades = ["50", "50.5", "50,5", "-3", "+.5", "5.", "1e2", "2.5E-1", "007", "1e", "5E+", "1e999", "1e-400",
                ".", "", " ", "EX", "-", "abs", "1.2.3", "\u0665"];
const kinds = ["n", "s", "d", "b", "e", ""];
const role_names = ["name", "midterm", "final", "homework", "omit"];

function random_sheet(random) {
    const pick = (list) => list[Math.floor(random() * list.length)];
    const n = 1 + Math.floor(random() * 6);
    const rows = [];
    const count = Math.floor(random() * 7);
    if (random() < 0.5) rows.push(Array.from({ length: n }, () => pick(["Name", "Midterm", "Final", "HW 1", "Quiz",
                                                                        "Exam 1", "Exam 2", "ID", "", "Last"])));
    for (let r = 0; r < count; ++r) {
        const width = random() < 0.8 ? n : Math.floor(random() * (n + 2));
        rows.push(Array.from({ length: width }, () => {
            if (random() < 0.6) return pick(grades);
            let cell = "";
            for (let k = Math.floor(random() * 4); k >= 0; --k) cell += pick(pieces);
            return cell;
        }));
    }
    const made = { rows, delimiter: pick([",", ";", "\t"]) };
    if (random() < 0.3) {
        made.delimiter = null;
        made.kinds = rows.map((row) => row.map((cell) => (cell.trim() === "" ? "" : random() < 0.6 ? "n" : pick(kinds))));
    }
    return made;
}

function random_choice(random, s, p) {
    const pick = (list) => list[Math.floor(random() * list.length)];
    const n = p.roles.length;
    const skipped = new Set(random() < 0.5 ? p.skipped.map((k) => k.row) : []);
    if (random() < 0.3) skipped.add(1 + Math.floor(random() * Math.max(1, s.rows.length)));
    return {
        heading: random() < 0.7 ? p.heading : random() < 0.5,
        roles: random() < 0.6 ? p.roles : Array.from({ length: n }, () => pick(role_names)),
        skipped,
        blank_exam: pick(["omit", "zero"]),
        blank_homework: pick(["omit", "zero"]),
        not_number: pick(["omit", "zero", "homework"]),
        grade_names: pick(["mark", "omit"]),
    };
}

test("make_class writes a class file that the program reads as the students listed, for every sheet", () => {
    const random = random_of(36);
    for (let k = 0; k < 3000; ++k) {
        const s = random_sheet(random);
        const p = sheet.propose(s);
        const choice = random_choice(random, s, p);
        const m = sheet.make_class(s, choice);
        const about = JSON.stringify({ s, choice: { ...choice, skipped: [...choice.skipped] } });
        // The page saves the text as UTF-8, in which a lone surrogate is
        // the replacement character.
        const saved = new TextDecoder().decode(new TextEncoder().encode(m.text));
        assert.deepStrictEqual(read_class(saved),
                               { students: m.list.map(({ row, ...rest }) => rest), stopped: null }, about);
        assert.strictEqual(m.students, m.list.length, about);
        // Every row below the headings is a student, left out or skipped,
        // and only one of them.
        const top = choice.heading ? s.rows.findIndex((row) => row.some((c) => c.trim() !== "")) : -1;
        const rows = [];
        s.rows.forEach((row, i) => {
            if (i > top && row.some((c) => c.trim() !== "")) rows.push(i + 1);
        });
        const said = [...m.list.map((l) => l.row), ...m.left_out.map((l) => l.row),
                      ...rows.filter((r) => choice.skipped.has(r))].sort((a, b) => a - b);
        assert.deepStrictEqual(said, rows, about);
        assert.strictEqual(m.headings_only, top >= 0 && rows.length === 0, about);
        // No column of whole numbers is proposed as the name.
        p.roles.forEach((role, c) => {
            const filled = [];
            s.rows.forEach((row, i) => {
                if ((!p.heading || i + 1 > p.heading_row) && (row[c] || "").trim() !== "")
                    filled.push([row[c].trim(), s.kinds ? s.kinds[i][c] : "n"]);
            });
            if (role === "name" && filled.length > 0)
                assert.ok(!filled.every(([cell, kind]) => /^[+-]?\d+$/.test(cell) && kind === "n"), about);
        });
    }
});

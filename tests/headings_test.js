// SPDX-License-Identifier: MIT
// What the words of a gradebook's heading name, and which names of rows are
// no student, in the six languages of the page's table.
// Usage: node --test tests/headings_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("path");
const headings = require(path.join(__dirname, "..", "web", "headings.js"));

test("words_of takes words case and accents aside, letters apart from digits", () => {
    assert.deepStrictEqual(headings.words_of("Prénom"), ["prenom"]);
    assert.deepStrictEqual(headings.words_of("ÜBUNG3 (Straße)"), ["ubung", "3", "strasse"]);
    assert.deepStrictEqual(headings.words_of("Mid-term: HW1/Quiz2"), ["mid", "term", "hw", "1", "quiz", "2"]);
    assert.deepStrictEqual(headings.words_of(" #% "), []);
});

test("heading_concept names a role from a heading's words, whatever follows them", () => {
    const cases = [
        // The name, and a login where nothing else names the student.
        ["First Name", "name"], ["Last name", "name"], ["Student", "name"], ["Full name", "name"],
        ["Prénom", "name"], ["NOM", "name"], ["Nachname", "name"], ["Vorname", "name"],
        ["Apellido(s)", "name"], ["Nombre", "name"], ["Cognome", "name"], ["Sobrenome", "name"],
        ["Username", "login"], ["SIS Login ID", "login"], ["Benutzername", "login"],
        ["Nombre de usuario", "login"], ["Identifiant", "login"],
        // Exams by their words, with scores, points and numbers after them.
        ["Midterm", "midterm"], ["Mid-term (100 pts)", "midterm"], ["Midterm Score", "midterm"],
        ["Midterm Grade", "midterm"], ["Midterm [Total Pts: 100 Score] |2104", "midterm"],
        ["Quiz: Midterm (Real)", "midterm"], ["Partiel", "midterm"], ["Examen partiel", "midterm"],
        ["Zwischenprüfung (Punkte)", "midterm"], ["Parcial 1", "midterm"],
        ["Prova intermedia", "midterm"], ["Compitino", "midterm"], ["Prova parcial", "midterm"],
        ["Final", "final"], ["Final Exam", "final"], ["Final Exam Score", "final"],
        ["Assignment: Final Exam (Real)", "final"], ["Examen final", "final"],
        ["Abschlussklausur", "final"], ["Esame finale", "final"], ["Exame final", "final"],
        ["Exam 1", "exam"], ["Test 2", "exam"], ["Klausur", "exam"], ["Examen", "exam"],
        ["Prova 2", "exam"], ["Esame", "exam"],
        // Homework of every kind.
        ["HW 3", "homework"], ["Homework 1 (12345)", "homework"], ["Assignment2", "homework"],
        ["Quiz2 (10 pts)", "homework"], ["Lab 4", "homework"], ["Problem Set 2", "homework"],
        ["Exercise 1", "homework"], ["Devoir 1", "homework"], ["TP 2", "homework"],
        ["Hausaufgabe 1", "homework"], ["Übung 3", "homework"], ["Tarea 2", "homework"],
        ["Práctica 1", "homework"], ["Compito 1", "homework"], ["Esercizio 2", "homework"],
        ["Tarefa 1", "homework"], ["Trabalho 2", "homework"],
        // Left out: ids, numbers, addresses, groups, times, totals, the
        // course's grade, percentages, letters, notes, averages.
        ["Student ID", "omit"], ["ID number", "omit"], ["SIS User ID", "login"], ["#", "omit"],
        ["No.", "omit"], ["Matrikelnummer", "omit"], ["Numéro d'identification", "omit"],
        ["Email address", "omit"], ["E-Mail-Adresse", "omit"], ["Adresse de courriel", "omit"],
        ["Section", "omit"], ["Last Access", "omit"], ["Last downloaded from this course", "omit"],
        ["Dernier téléchargement depuis ce cours", "omit"],
        ["Zuletzt aus diesem Kurs heruntergeladen", "omit"], ["Última descarga de este curso", "omit"],
        ["Ultimo download da questo corso", "omit"], ["Course total (Real)", "omit"],
        ["Total [Total Pts: up to 220 Score] |2108", "omit"], ["Final Score", "omit"],
        ["Current Score", "omit"], ["Final Grade", "omit"], ["Assignments Current Score", "omit"],
        ["Note finale", "omit"], ["Nota final", "omit"], ["Endnote", "omit"], ["Gesamtpunkte", "omit"],
        ["Quiz: Midterm (Percentage)", "omit"], ["Midterm %", "omit"], ["Letter grade", "omit"],
        ["Weighted Total [Total Pts: up to 100 Percentage] |2107", "omit"], ["Notes", "omit"],
        ["Average", "omit"], ["Moyenne", "omit"], ["Durchschnitt", "omit"], ["Media", "omit"],
        ["Exam average", "omit"],
        // Nothing named.
        ["Participation", null], ["Grade", null], ["Score", null], ["A", null], ["", null],
    ];
    for (const [heading, concept] of cases)
        assert.strictEqual(headings.heading_concept(heading), concept, JSON.stringify(heading));
});

test("row_concept tells the rows of a gradebook that are no student by their whole name", () => {
    const cases = [
        ["Points Possible", "a points-possible row"], ["    Points Possible", "a points-possible row"],
        ["Maximum", "a points-possible row"], ["Punkte möglich", "a points-possible row"],
        ["Barème", "a points-possible row"], ["Puntos posibles", "a points-possible row"],
        ["Punteggio massimo", "a points-possible row"], ["Pontuação máxima", "a points-possible row"],
        ["Minimum", "a minimum row"], ["Class average", "an average row"], ["Mean", "an average row"],
        ["Median", "an average row"], ["Moyenne de la classe", "an average row"],
        ["Klassendurchschnitt", "an average row"], ["Promedio", "an average row"],
        ["Média", "an average row"], ["Total", "a total row"], ["Summe", "a total row"],
        ["Weight", "a weight row"], ["Gewichtung", "a weight row"], ["Pondération", "a weight row"],
        // Students, whose names may hold such a word among others.
        ["Max", null], ["Max Mustermann", null], ["Ann Total", null], ["Mean Lee", null],
        ["Medina", null], ["", null], ["42", null],
    ];
    for (const [name, why] of cases) assert.strictEqual(headings.row_concept(name), why, JSON.stringify(name));
});

// SPDX-License-Identifier: MIT
// The words of gradebooks' headings and of the rows that are no student,
// in English, French, German, Spanish, Italian and Portuguese, and how a
// heading or a row's name is matched against them: case and accents
// aside, whole words, whatever numbers, points or brackets lie between.
// Runs in the page and under node.
"use strict";

(function (exports) {

// Each entry is a phrase of words, lower case and without accents; a word
// ending in "*" matches any word it begins ("hausaufgabe*" matches
// "hausaufgaben"), for the compounds of German and the plurals of the
// Romance languages. A heading names a concept where one of its phrases
// stands in the heading's words, in order and side by side.
const heading_words = {
    // Columns of text that may name the student.
    name: [
        "name", "names", "full name", "student", "students", "first", "last", "surname", "given",
        "family", "forename",
        "nom", "noms", "prenom*", "etudiant*", "eleve*",
        "vorname*", "nachname*", "familienname*", "schuler*", "student*", "teilnehmer*",
        "nombre*", "apellido*", "alumno*", "estudiante*",
        "nome", "cognome", "studente*", "studentess*", "alunno*", "allievo*",
        "sobrenome*", "aluno*", "estudante*",
    ],
    // What names a student only where nothing else does.
    login: [
        "username*", "user name", "user", "login*", "log in",
        "identifiant*", "nom d utilisateur",
        "benutzer*", "nutzername*", "kennung",
        "usuario*", "nombre de usuario",
        "utente", "nome utente",
        "nome de usuario",
    ],
    // What is never a grade the program takes: identifiers, addresses,
    // groups, times, totals, the course's current grade, percentages,
    // letter grades, comments, averages, weights.
    left_out: [
        "id", "ids", "sis", "number", "numbers", "num", "nr", "numero*", "matrikel*", "matricola",
        "matricula*", "code", "identifier*",
        "email*", "e mail", "mail", "courriel*", "adresse", "correo*", "posta elettronica",
        "section*", "sektion", "seccion*", "sezione", "secao", "group", "groups", "groupe*",
        "gruppe*", "grupo*", "gruppo*", "institution*", "department*", "departement*",
        "date", "dates", "time", "timestamp*", "download*", "access*", "accessed",
        "submitted", "submission*", "telecharge*", "acces", "heure", "datum", "zeit*",
        "heruntergeladen", "zugriff*", "fecha*", "hora", "descarga*", "acceso*", "data",
        "ora", "scaricat*", "accesso", "baixad*", "acesso*",
        "total", "totals", "sum", "overall", "somme", "gesamt*", "summe", "insgesamt", "suma",
        "totale", "somma", "soma",
        "current", "unposted", "actuel*", "aktuell*", "actual", "attuale", "atual",
        "percent*", "pct", "pourcentage*", "prozent*", "porcentaje*", "percentual*", "porcentage*",
        "letter", "lettre", "buchstabe*", "letra", "lettera",
        "notes", "comment*", "feedback", "remark*", "commentaire*", "remarque*", "kommentar*",
        "bemerkung*", "anmerkung*", "comentario*", "observacion*", "commento", "commenti",
        "osservazion*", "observacao*", "observacoes",
        "average", "averages", "avg", "mean", "median", "moyenne*", "mediane", "durchschnitt*",
        "mittelwert*", "promedio*", "media", "mediana",
        "weight*", "poids", "ponderation", "coefficient*", "gewicht*", "peso", "ponderacion",
        "ponderazione", "ponderacao",
        "endnote", "abschlussnote", "schlussnote",
        "rank", "rang", "ranking",
    ],
    // The midterm: named so, whatever the heading says of homework.
    midterm: [
        "mid", "midterm*", "mid term*", "midsemester", "mid semester", "intra", "mi session",
        "partiel*", "examen partiel",
        "zwischenprufung*", "zwischenklausur*", "zwischentest*",
        "parcial*", "examen parcial", "primer parcial",
        "parziale", "parziali", "intermedi*", "compitino", "prova in itinere",
        "exame intermedio", "prova intermediaria",
    ],
    // The final exam, named so.
    final: [
        "final exam*", "exam final", "final examination", "finals", "final test", "test final",
        "examen final", "examen de fin*",
        "abschlussprufung*", "abschlussklausur*", "endklausur*", "endprufung*",
        "schlussprufung*", "abschlusstest*",
        "examen final", "prueba final",
        "esame finale", "prova finale", "esame final*",
        "exame final", "prova final",
    ],
    // An exam that says neither which: the first of several is the
    // midterm, the last the final.
    exam: [
        "exam*", "test", "tests", "klausur*", "prufung*", "esame", "esami", "exame*", "prova",
        "prove", "provas", "prueba*", "controle*",
    ],
    // "Final" with no exam named: the final exam, but where a word of
    // grade_words goes with it, which makes it the course's final grade.
    final_alone: ["final", "finale", "finales", "finali", "finaux"],
    grade_words: [
        "score*", "grade*", "mark*", "points", "pts", "result*", "note", "noten", "endnote",
        "nota", "notas", "voto", "punkte", "punktzahl", "puntos", "punteggio", "punti", "pontos",
        "pontuacao", "puntuacion", "puntaje", "calificacion*", "resultat*", "ergebnis*",
        "valutazione", "classificacao", "avaliacao",
    ],
    homework: [
        "homework*", "hw", "hws", "assignment*", "quiz*", "lab", "labs", "laboratory",
        "problem set*", "pset*", "exercise*", "worksheet*",
        "devoir*", "dm", "tp", "td", "exercice*", "interro*",
        "hausaufgabe*", "aufgabe*", "ubung*", "uebung*", "labor", "praktikum*",
        "tarea*", "ejercicio*", "practica*", "laboratorio*", "cuestionario*",
        "compito", "compiti", "esercizi*", "esercitazion*",
        "tarefa*", "exercicio*", "trabalho*", "atividade*", "questionario*",
    ],
};

// The names of rows that are no student: what a gradebook writes where a
// name would stand on a row of points possible, of extremes, of averages,
// of totals or of weights. The row's whole name must be one of them.
const row_words = [
    ["a points-possible row", [
        "points possible", "possible points", "points", "max points", "maximum points",
        "maximum", "max score", "maximum score", "out of", "possible",
        "points possibles", "bareme", "note maximale", "points maximum", "maximum de points",
        "punkte moglich", "mogliche punkte", "maximale punkte", "max punkte", "hochstpunktzahl",
        "maximalpunktzahl", "maximal", "hochstwert",
        "puntos posibles", "puntuacion maxima", "puntaje maximo", "maximo", "nota maxima",
        "punti possibili", "punteggio massimo", "punti massimi", "massimo",
        "pontos possiveis", "pontuacao maxima", "nota maxima",
    ]],
    ["a minimum row", [
        "minimum", "min score", "minimum score", "lowest", "minimal", "minimale",
        "minimo", "minima", "mindestpunktzahl", "tiefstwert",
    ]],
    ["an average row", [
        "average", "class average", "avg", "mean", "median", "averages",
        "moyenne", "moyenne de la classe", "moyenne generale", "mediane",
        "durchschnitt*", "klassendurchschnitt", "mittelwert", "median",
        "promedio", "media", "mediana", "media de la clase", "media della classe",
        "media da turma",
    ]],
    ["a total row", [
        "total", "totals", "sum", "grand total", "somme", "summe", "gesamt", "insgesamt",
        "suma", "totale", "somma", "soma",
    ]],
    ["a weight row", [
        "weight", "weights", "weighting", "poids", "ponderation", "coefficient", "coef",
        "gewicht*", "gewichtung", "peso", "pesos", "ponderacion", "ponderazione", "ponderacao",
    ]],
];

// The words of a text, case and accents aside: runs of letters and runs
// of digits; ß is ss, as German writes it without the letter.
function words_of(text) {
    const plain = text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase().replace(/\u00df/g, "ss");
    return plain.match(/[a-z]+|[0-9]+/g) || [];
}

function word_matches(pattern, word) {
    return pattern.endsWith("*") ? word.startsWith(pattern.slice(0, -1)) : word === pattern;
}

// The phrases of a list, each split into its words once.
const split_lists = new Map();
function split(phrases) {
    let parts = split_lists.get(phrases);
    if (parts === undefined) {
        parts = phrases.map((phrase) => phrase.split(" "));
        split_lists.set(phrases, parts);
    }
    return parts;
}

// Whether words hold one of the phrases side by side, in order.
function holds(words, phrases) {
    return split(phrases).some((parts) => {
        for (let i = 0; i + parts.length <= words.length; ++i)
            if (parts.every((p, k) => word_matches(p, words[i + k]))) return true;
        return false;
    });
}

// Whether words are one of the phrases whole, numbers aside.
function is_one_of(words, phrases) {
    const letters = words.filter((w) => !/^[0-9]/.test(w));
    return letters.length > 0 && split(phrases).some((parts) =>
        parts.length === letters.length && parts.every((p, k) => word_matches(p, letters[k])));
}

// What a heading names: "name", "login", "midterm", "final", "exam" (an
// exam that says neither which), "homework", "omit" (a column no grade
// of the program is in), or null where it names nothing. What follows the
// words in brackets ("(Real)", "[Total Pts: 100 Score] |2104", "(100)")
// counts only where it says the column is a percentage or a letter grade.
function heading_concept(heading) {
    const bracketed = [];
    const bare = heading.replace(/\([^)]*\)|\[[^\]]*\]|\{[^}]*\}/g, (part) => {
        bracketed.push(part);
        return " ";
    });
    if (holds(words_of(bracketed.join(" ")), ["percent*", "pourcentage*", "prozent*", "porcentaje*",
        "percentual*", "porcentage*", "letter", "lettre", "buchstabe*", "letra", "lettera"]) ||
        /%/.test(bare))
        return "omit";
    const words = words_of(bare);
    // A column of numbers that count the rows: "#", "No.", "N°", "Nr.".
    if (/^\s*(#|\u2116|n\u00b0|n\u00ba|no\.?|nr\.?|n\.?)\s*$/i.test(bare)) return "omit";
    if (holds(words, heading_words.login)) return "login";
    if (holds(words, heading_words.left_out)) return "omit";
    // An exam named wins over a kind of homework: "Quiz: Midterm".
    if (holds(words, heading_words.midterm)) return "midterm";
    if (holds(words, heading_words.final)) return "final";
    if (holds(words, heading_words.exam)) return "exam";
    if (holds(words, heading_words.final_alone))
        return holds(words, heading_words.grade_words) ? "omit" : "final";
    if (holds(words, heading_words.homework)) return "homework";
    if (holds(words, heading_words.name)) return "name";
    return null;
}

// Why a row whose name is name is no student, or null where it may be one.
function row_concept(name) {
    const words = words_of(name);
    for (const [why, phrases] of row_words)
        if (is_one_of(words, phrases)) return why;
    return null;
}

Object.assign(exports, { heading_words, row_words, words_of, heading_concept, row_concept });
})(typeof module !== "undefined" ? module.exports : (self.failsHeadings = {}));

// SPDX-License-Identifier: MIT
// The page's words: what it says of a run, from the outcome the program
// gives as data (never from its messages' English), and of the failures
// that are the page's own; and the texts of a run it shows, each line cut
// and its reordering controls made visible (shown.js), as a browser may
// crash drawing a text of many megabytes. Runs in the page and under node.
"use strict";

(function (exports, shown) {

// The largest class file the page takes: what a worker's memory holds
// twice over, the file and the program's blocks.
const largest = 2 * 1024 ** 3;
const largest_words = "2 GiB";
// The report view shows this many lines; the saved report holds them all.
const report_lines = 1000;
// The most bytes of a message's line shown: more than any the program
// writes (a name cut to 60 bytes, each of which may be shown as \xHH).
const message_bytes = 1024;

function plural(n, one, many) {
    return n.toLocaleString("en") + " " + (n === 1 ? one : many);
}

// The cause of a stop at an unreadable record, by its hint's kind.
const causes = {
    "headings": () => "it looks like a row of column headings",
    "name-with-spaces": (stop) => "a name cannot hold spaces (" + shown.shown(stop.joined || "") + ")",
    "comma-separated": () => "the fields look comma-separated",
    "semicolon-separated": () => "the fields look semicolon-separated",
    "decimal-comma": () => "the grades look written with a decimal comma",
};

// What the program's outcome means, in words: { status, stop, hint,
// failing } as web/page_main.cpp writes it; failing is null where the
// program said nothing of its run.
function status_words(outcome) {
    const { status, stop, hint, failing } = outcome;
    if (failing === null || failing === undefined)
        return "The program ended with status " + status;
    if (stop === null)
        return failing === 0 ? "No student failing" : plural(failing, "student failing", "students failing");
    const name = shown.shown(stop.name || "");
    switch (stop.kind) {
    case "unreadable-record":
        return "Stopped at line " + stop.line + ": " +
               (hint in causes ? causes[hint](stop)
                               : name + ": its midterm or final grade is missing or not a number");
    case "no-homework":
        return "No homework: line " + stop.line + ": " + name;
    case "read-error":
        return "The file could not be read";
    case "write-error":
        return "The report could not be written";
    case "memory":
        return "Out of memory: the class file is too large for this browser";
    default:
        return "The program ended with status " + status;
    }
}

// What the saved report holds where the run stopped at a record, or "".
function report_cut_words(outcome) {
    const stop = outcome.stop;
    return stop !== null && stop.kind === "unreadable-record"
        ? "the report of the students before line " + stop.line : "";
}

// The words of a failure of the page's own, reason its data-page-error;
// name is the class file's, detail the browser's words, if any, which
// come after the page's.
function page_error_words(reason, name, detail) {
    const file = shown.shown(name);
    const said = detail ? " (" + shown.shown(String(detail)) + ")" : "";
    switch (reason) {
    case "too-large":
        return file + " is larger than " + largest_words + " (" + plural(detail, "byte", "bytes") +
               "): the page reads class files of up to " + largest_words + " (" +
               plural(largest, "byte", "bytes") + "); run the program itself on it";
    case "changed":
        return file + " changed while it was read: choose it again" + said;
    case "unreadable":
        return file + " could not be read: it may be a folder, or have changed or moved since it was chosen" +
               said;
    case "memory":
        return file + " is too large for this browser's memory" + said;
    case "stopped":
        return "The program stopped before the end of " + file + ": choose it again" + said;
    case "no-program":
        return "The program could not run: " + shown.shown(String(detail));
    case "many-files":
        return "The page takes one class file at a time: " + plural(detail, "file was", "files were") +
               " dropped; drop one";
    default:
        return "The page could not run the program" + said;
    }
}

// A line's bytes as the page shows them: decoded (a byte that is no part
// of UTF-8 as the replacement character), cut after at most shown_bytes
// bytes, never inside a character, with the line's length; only what is
// shown is decoded, as a line may be of many megabytes.
function shown_line(bytes, decoder, most = shown.shown_bytes) {
    if (bytes.length <= most) return shown.visible(decoder.decode(bytes));
    let end = most;
    for (let back = 0; back < 3 && end > 0 && (bytes[end] & 0xc0) === 0x80; ++back) --end;
    return shown.visible(decoder.decode(bytes.subarray(0, end))) + "... (" +
           plural(bytes.length, "byte", "bytes") + ")";
}

// A line of the report as the page shows it: its name as shown_line shows
// it, then the grade, which follows the name's last byte and a space.
function shown_report_line(bytes, decoder) {
    const space = bytes.lastIndexOf(32);
    if (space === -1) return shown_line(bytes, decoder);
    return shown_line(bytes.subarray(0, space), decoder) + decoder.decode(bytes.subarray(space));
}

// The report as the page shows it: { text, lines, more, size }: its first
// lines, each shown as shown_report_line shows it; the number of its
// lines; what is not shown; and its size. line_count, where the program
// said it (the outcome's failing), is the number of its lines, which are
// then not counted past those shown: a million of them take the page a
// moment to count.
function shown_report(bytes, most_lines = report_lines, line_count = null) {
    const decoder = new TextDecoder();
    const shown_text = [];
    let lines = 0;
    for (let start = 0; start < bytes.length; ++lines) {
        if (lines === most_lines && line_count !== null) {
            lines = line_count;
            break;
        }
        let end = bytes.indexOf(10, start);
        if (end === -1) end = bytes.length;
        if (lines < most_lines) shown_text.push(shown_report_line(bytes.subarray(start, end), decoder) + "\n");
        start = end + 1;
    }
    return {
        text: shown_text.join(""),
        lines,
        more: lines > most_lines
            ? "…and " + plural(lines - most_lines, "more line", "more lines") + ": save the report to see them all."
            : "",
        size: "(" + plural(lines, "line", "lines") + ", " + plural(bytes.length, "byte", "bytes") + ")",
    };
}

// The program's messages as the page shows them.
function shown_messages(bytes) {
    return shown.shown_lines(new TextDecoder().decode(bytes), message_bytes);
}

Object.assign(exports, {
    largest, largest_words, report_lines, plural, status_words,
    report_cut_words, page_error_words, shown_line, shown_report, shown_messages,
});
})(typeof module !== "undefined" ? module.exports : (self.failsWords = {}),
   typeof module !== "undefined" ? require("./shown.js") : self.failsShown);

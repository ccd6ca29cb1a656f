// SPDX-License-Identifier: MIT
// A spreadsheet file itself, .xlsx (Office Open XML) or .ods (OpenDocument),
// read into the sheets the import view takes: each cell's stored value as
// text, with its kind. The zip container is opened by fflate, handed in;
// the XML inside is read by a small strict reader of this module's own
// (no DTD, so no entity expansion). A file from anyone may be hostile:
// what is inflated, the cells made and the nesting of elements are capped,
// and every refusal says in words what to do. Runs in the page and under
// node.
"use strict";

(function (exports) {

// The caps, past which a file is refused as too large. No gradebook comes
// near them: 10,000 students of 30 columns are 300,000 cells.
const limits = {
    bytes: 256 * 1024 * 1024, // the parts inflated, in all
    cells: 5000000, // a sheet's rows times its columns, trailing blanks dropped
    rows: 1048576, // a sheet's rows, as many as Excel and LibreOffice hold
    depth: 256, // elements inside elements
};

// A reason the file is refused, with the detail its words are made from.
class Refusal extends Error {
    constructor(reason, detail) {
        super(detail);
        this.reason = reason;
        this.detail = detail;
    }
}

const bad_xml = (what) => new Refusal("damaged", what);

// ---- XML ----

// Prefixes and namespaces come from the file: they look up no property
// that every object has ("__proto__", "constructor").
const namespaces = Object.assign(Object.create(null), {
    xml: "http://www.w3.org/XML/1998/namespace",
});
// ISO's strict form of Office Open XML names its namespaces otherwise;
// its parts are read as the usual (transitional) ones.
const strict_names = new Map([
    ["http://purl.oclc.org/ooxml/spreadsheetml/main", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"],
    ["http://purl.oclc.org/ooxml/officeDocument/relationships", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"],
]);
const name_pattern = "[A-Za-z_\\u00c0-\\uffff][-A-Za-z0-9_.\\u00b7\\u00c0-\\uffff]*";
const qname_pattern = name_pattern + "(?::" + name_pattern + ")?";
const name_form = new RegExp(qname_pattern, "y");
const space_form = /[ \t\r\n]*/y;
const attribute_form = new RegExp("[ \\t\\r\\n]+(" + qname_pattern + ")[ \\t\\r\\n]*=[ \\t\\r\\n]*(?:\"([^\"<]*)\"|'([^'<]*)')", "y");
const tag_end_form = /[ \t\r\n]*(\/?)>/y;
const reference_form = /&(?:#x([0-9A-Fa-f]{1,6})|#([0-9]{1,7})|(lt|gt|amp|quot|apos));/y;
const named = { lt: "<", gt: ">", amp: "&", quot: '"', apos: "'" };

// Character data with its references replaced: only the five named ones
// and numeric ones to characters XML allows; any other "&" is an error.
function unescape_xml(raw) {
    if (raw.indexOf("&") < 0) return raw;
    let out = "";
    let at = 0;
    for (let amp = raw.indexOf("&"); amp >= 0; amp = raw.indexOf("&", at)) {
        out += raw.slice(at, amp);
        reference_form.lastIndex = amp;
        const m = reference_form.exec(raw);
        if (m === null) throw bad_xml("an unknown entity reference");
        if (m[3] !== undefined) {
            out += named[m[3]];
        } else {
            const code = m[1] !== undefined ? parseInt(m[1], 16) : parseInt(m[2], 10);
            const allowed = code === 0x9 || code === 0xa || code === 0xd || (code >= 0x20 && code <= 0xd7ff) ||
                (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
            if (!allowed) throw bad_xml("a reference to a character XML does not allow");
            out += String.fromCodePoint(code);
        }
        at = reference_form.lastIndex;
    }
    return out + raw.slice(at);
}

// The expanded name of a qualified name in a scope ({ prefixes, elements,
// attributes }): "namespace|local" for an element or a prefixed attribute,
// the local name alone for an attribute with no prefix. Each scope keeps
// the names it has expanded: a document declares its namespaces once, at
// its root, and names each element often.
function expanded(qname, scope, attribute) {
    const known = attribute ? scope.attributes : scope.elements;
    let name = known.get(qname);
    if (name !== undefined) return name;
    const colon = qname.indexOf(":");
    if (colon < 0 && attribute) {
        name = qname;
    } else {
        const uri = colon < 0 ? scope.prefixes[""] || "" : scope.prefixes[qname.slice(0, colon)];
        if (uri === undefined) throw bad_xml("an undeclared namespace prefix");
        name = (strict_names.get(uri) || uri) + "|" + qname.slice(colon + 1);
    }
    known.set(qname, name);
    return name;
}

const new_scope = (prefixes) => ({ prefixes, elements: new Map(), attributes: new Map() });

// Reads a document, calling handler.open(name, attributes),
// handler.close(name) and handler.text(text) in document order, names
// expanded (see expanded) and attributes an object by expanded name. Throws
// a Refusal: "damaged" for anything that is not well-formed XML, or has a
// DOCTYPE; "too-large" past limits.depth.
function read_xml(text, handler) {
    const n = text.length;
    const open = []; // [qname, scope, expanded name] of each element open
    const outer = new_scope(namespaces);
    let scope = outer;
    let root = false;
    let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
    while (i < n) {
        const lt = text.indexOf("<", i);
        const end = lt < 0 ? n : lt;
        if (end > i) {
            const raw = text.slice(i, end);
            if (open.length > 0) handler.text(unescape_xml(raw));
            else if (!/^[ \t\r\n]*$/.test(raw)) throw bad_xml("text outside its root element");
        }
        if (lt < 0) break;
        const next = text.charCodeAt(lt + 1);
        if (next === 0x2f) { // "</"
            name_form.lastIndex = lt + 2;
            const m = name_form.exec(text);
            if (m === null || open.length === 0 || m[0] !== open[open.length - 1][0])
                throw bad_xml("an end tag that closes no element open");
            space_form.lastIndex = name_form.lastIndex;
            space_form.exec(text);
            if (text.charCodeAt(space_form.lastIndex) !== 0x3e) throw bad_xml("an end tag left open");
            i = space_form.lastIndex + 1;
            handler.close(open.pop()[2]);
            scope = open.length > 0 ? open[open.length - 1][1] : outer;
        } else if (next === 0x21) { // "<!"
            if (text.startsWith("<!--", lt)) {
                const close = text.indexOf("-->", lt + 4);
                if (close < 0) throw bad_xml("a comment left open");
                i = close + 3;
            } else if (text.startsWith("<![CDATA[", lt)) {
                if (open.length === 0) throw bad_xml("CDATA outside its root element");
                const close = text.indexOf("]]>", lt + 9);
                if (close < 0) throw bad_xml("CDATA left open");
                handler.text(text.slice(lt + 9, close));
                i = close + 3;
            } else {
                // A DOCTYPE could declare entities: none is ever expanded.
                throw bad_xml(text.startsWith("<!DOCTYPE", lt) ? "a document type declaration" : "markup XML does not know");
            }
        } else if (next === 0x3f) { // "<?"
            const close = text.indexOf("?>", lt + 2);
            if (close < 0) throw bad_xml("a processing instruction left open");
            i = close + 2;
        } else {
            if (open.length === 0 && root) throw bad_xml("a second root element");
            name_form.lastIndex = lt + 1;
            const m = name_form.exec(text);
            if (m === null) throw bad_xml("a tag without a name");
            const qname = m[0];
            let at = name_form.lastIndex;
            const raw = [];
            let self_closing = false;
            for (;;) {
                tag_end_form.lastIndex = at;
                const e = tag_end_form.exec(text);
                if (e !== null) {
                    self_closing = e[1] === "/";
                    at = tag_end_form.lastIndex;
                    break;
                }
                attribute_form.lastIndex = at;
                const a = attribute_form.exec(text);
                if (a === null) throw bad_xml("a tag that is not well-formed");
                for (const [q] of raw) if (q === a[1]) throw bad_xml("an attribute given twice");
                let value = a[2] !== undefined ? a[2] : a[3];
                // Line ends and tabs in a value are spaces; references to them stay.
                if (/[\t\n\r]/.test(value)) value = value.replace(/[\t\n\r]/g, " ");
                raw.push([a[1], unescape_xml(value)]);
                at = attribute_form.lastIndex;
            }
            let element_scope = scope;
            for (const [q, v] of raw) {
                if (q === "xmlns" || q.startsWith("xmlns:")) {
                    if (element_scope === scope) element_scope = new_scope(Object.create(scope.prefixes));
                    element_scope.prefixes[q === "xmlns" ? "" : q.slice(6)] = v;
                }
            }
            const attributes = Object.create(null);
            for (const [q, v] of raw)
                if (q !== "xmlns" && !q.startsWith("xmlns:")) attributes[expanded(q, element_scope, true)] = v;
            root = true;
            const name = expanded(qname, element_scope, false);
            handler.open(name, attributes);
            if (self_closing) {
                handler.close(name);
            } else {
                open.push([qname, element_scope, name]);
                if (open.length > limits.depth) throw new Refusal("too-large", "its parts nest elements more than " + limits.depth + " deep");
                scope = element_scope;
            }
            i = at;
        }
    }
    if (open.length > 0) throw bad_xml("an element left open");
    if (!root) throw bad_xml("no element");
}

// ---- Cells ----

// A sheet being read: its name, its cells by row and column (from 0),
// sparse, and how many it holds, for the cap.
function new_grid(name) {
    return { name, rows: [], count: 0 };
}

// A count with its thousands marked, as the words are English: 5,000,000.
const figure = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, ",");

function too_many(grid, what) {
    return new Refusal("too-large", "its sheet " + grid.name + " holds more than " + what);
}

function put(grid, r, c, text, kind) {
    if (r >= limits.rows) throw too_many(grid, figure(limits.rows) + " rows");
    if (++grid.count > limits.cells) throw too_many(grid, figure(limits.cells) + " cells");
    let row = grid.rows[r];
    if (row === undefined) row = grid.rows[r] = { texts: [], kinds: [] };
    row.texts[c] = text;
    row.kinds[c] = kind;
}

// The grid as the import view takes it: rows[N-1] the sheet's row N, every
// row as wide as the widest, trailing blank rows and columns dropped.
function finished(grid) {
    let height = 0;
    let width = 0;
    grid.rows.forEach((row, r) => {
        row.kinds.forEach((kind, c) => {
            if (kind !== "") {
                height = Math.max(height, r + 1);
                width = Math.max(width, c + 1);
            }
        });
    });
    if (height * width > limits.cells)
        throw too_many(grid, figure(limits.cells) + " cells (" + figure(height) + " rows of " + figure(width) + " columns)");
    const rows = [];
    const kinds = [];
    for (let r = 0; r < height; ++r) {
        const row = grid.rows[r];
        const texts = new Array(width).fill("");
        const ks = new Array(width).fill("");
        if (row !== undefined) {
            row.kinds.forEach((kind, c) => {
                if (c < width && kind !== "") {
                    texts[c] = row.texts[c];
                    ks[c] = kind;
                }
            });
        }
        rows.push(texts);
        kinds.push(ks);
    }
    return { rows, delimiter: null, kinds };
}

const two = (x) => (x < 10 ? "0" : "") + x;

// A time of day or a duration in seconds: "08:30", "36:00", "00:01:05".
function clock(seconds) {
    const s = seconds % 60;
    const m = Math.floor(seconds / 60) % 60;
    const h = Math.floor(seconds / 3600);
    return two(h) + ":" + two(m) + (s !== 0 ? ":" + two(s) : "");
}

// A date, with its time where it has one: "2026-09-14", "2026-09-14 08:30".
function date_text(days_ms, seconds) {
    const d = new Date(days_ms);
    const day = d.getUTCFullYear() + "-" + two(d.getUTCMonth() + 1) + "-" + two(d.getUTCDate());
    return seconds === 0 ? day : day + " " + clock(seconds);
}

// ISO 8601 text as OpenDocument and OOXML's cells of type "d" store it,
// "2026-09-14T08:30:00", made "2026-09-14 08:30"; other text as it is.
function iso_text(value) {
    const m = /^(-?\d{4,})-(\d\d)-(\d\d)(?:T(\d\d):(\d\d)(?::(\d\d)(?:\.\d*)?)?)?/.exec(value.trim());
    if (m === null) return value;
    const day = m[1] + "-" + m[2] + "-" + m[3];
    const seconds = m[4] === undefined ? 0 : (+m[4]) * 3600 + (+m[5]) * 60 + (m[6] === undefined ? 0 : +m[6]);
    return seconds === 0 ? day : day + " " + clock(seconds);
}

// A duration as OpenDocument stores a time, "PT08H30M00S", made "08:30".
function duration_text(value) {
    const m = /^P(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d*)?)S)?)?$/.exec(value.trim());
    if (m === null) return value;
    const [days, hours, minutes, seconds] = m.slice(1).map((x) => (x === undefined ? 0 : +x));
    return clock(Math.round(((days * 24 + hours) * 60 + minutes) * 60 + seconds));
}

const day_ms = 86400000;

// The text of a spreadsheet's date serial number: days since the epoch of
// the workbook's date system, the fraction the time of day. In the 1900
// system, day 60 is 1900-02-29, a day that never was, which Lotus counted
// and Excel keeps. Returns null for a number no date can be.
function serial_text(x, date1904, time_only) {
    if (!(x >= 0 && x < 2958466)) return null;
    const total = Math.round(x * 86400);
    const days = Math.floor(total / 86400);
    const seconds = total - days * 86400;
    if (time_only) return clock(total);
    if (date1904) return date_text(Date.UTC(1904, 0, 1) + days * day_ms, seconds);
    if (days === 60) return "1900-02-29" + (seconds === 0 ? "" : " " + clock(seconds));
    const epoch = days < 60 ? Date.UTC(1899, 11, 31) : Date.UTC(1899, 11, 30);
    return date_text(epoch + days * day_ms, seconds);
}

// The built-in number formats that show dates or times (ids 27-36 and
// 50-58 are the East Asian dates), and of them those with no date.
const date_formats = new Set([14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                              45, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 58]);
const time_formats = new Set([18, 19, 20, 21, 45, 46, 47]);

// Whether a custom number format shows a date or a time: "date", "time"
// or null. Its letters count outside quotes, brackets ([Red], [$-409])
// and the characters that a backslash, "_" or "*" takes; [h], [m] and [s]
// are elapsed times.
function format_kind(code) {
    const bare = code.replace(/"[^"]*"|\[[^\]]*\]|[\\_*]./g, "").toLowerCase();
    if (/[dy]/.test(bare)) return "date";
    if (/[hs]/.test(bare) || /\[(h+|m+|s+)\]/i.test(code)) return "time";
    return /m/.test(bare) && !/[0#?]/.test(bare) ? "date" : null;
}

// ---- Zip ----

const ole_signature = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];
const zip_signature = [0x50, 0x4b, 0x03, 0x04];

function starts_with(bytes, signature) {
    return bytes.length >= signature.length && signature.every((b, i) => bytes[i] === b);
}

const u16 = (b, at) => b[at] | (b[at + 1] << 8);
const u32 = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) + b[at + 3] * 0x1000000;
const latin = (b, from, to) => String.fromCharCode.apply(null, b.subarray(from, Math.min(to, b.length)));

// The names of a zip's members, from its central directory where the bytes
// hold it, else from the local headers at its start (as many as the bytes
// hold).
function zip_names(bytes) {
    const names = [];
    for (let e = bytes.length - 22; e >= 0 && e >= bytes.length - 65557; --e) {
        if (u32(bytes, e) !== 0x06054b50) continue;
        let at = u32(bytes, e + 16);
        for (let k = u16(bytes, e + 10); k > 0 && at + 46 <= bytes.length && u32(bytes, at) === 0x02014b50; --k) {
            const length = u16(bytes, at + 28);
            names.push(latin(bytes, at + 46, at + 46 + length));
            at += 46 + length + u16(bytes, at + 30) + u16(bytes, at + 32);
        }
        return names;
    }
    for (let at = 0; at + 30 <= bytes.length && u32(bytes, at) === 0x04034b50;) {
        const length = u16(bytes, at + 26);
        names.push(latin(bytes, at + 30, at + 30 + length));
        const data = at + 30 + length + u16(bytes, at + 28);
        if (u16(bytes, at + 6) & 8) {
            // Its size follows its data (LibreOffice writes so): the next
            // header is sought, which a name only needs.
            at = data;
            while (at + 4 <= bytes.length && u32(bytes, at) !== 0x04034b50) ++at;
        } else {
            at = data + u32(bytes, at + 18);
        }
    }
    return names;
}

const ods_type = "application/vnd.oasis.opendocument.spreadsheet";

// What a zip's member names and first member say it is: "xlsx", "ods" or null.
function zip_kind(bytes) {
    const names = zip_names(bytes).map((n) => n.toLowerCase());
    if (names.some((n) => n.startsWith("xl/"))) return "xlsx";
    // OpenDocument stores its type first, uncompressed, as "mimetype".
    if (names[0] === "mimetype" && u16(bytes, 8) === 0) {
        const at = 30 + u16(bytes, 26) + u16(bytes, 28);
        if (latin(bytes, at, at + u32(bytes, 18)).startsWith(ods_type)) return "ods";
    }
    return null;
}

// What kind of spreadsheet file a file is, by its name (.xlsx, .xlsm,
// .ods, .xls, in any case) or else by its bytes (the whole file, or at
// least its start), so that a renamed file is still known: "xlsx", "ods",
// "xls" (any file of Microsoft's compound format, which older Excel
// workbooks and encrypted .xlsx files are), or null for any other file.
function workbook_kind(name, bytes) {
    const m = /\.(xlsx|xlsm|ods|xls)$/i.exec(name || "");
    if (m !== null) return m[1].toLowerCase() === "xlsm" ? "xlsx" : m[1].toLowerCase();
    if (!bytes) return null;
    if (starts_with(bytes, ole_signature)) return "xls";
    if (starts_with(bytes, zip_signature)) return zip_kind(bytes);
    return null;
}

// The names of the streams and storages of a compound file (OLE), or null
// where its structure does not hold together.
function ole_names(bytes) {
    if (bytes.length < 512) return null;
    const shift = u16(bytes, 30);
    if (shift !== 9 && shift !== 12) return null;
    const size = 1 << shift;
    const sectors = Math.floor((bytes.length - 512) / size) + 1;
    const sector = (s) => (s + 1) * size;
    // The allocation table's own sectors: 109 listed in the header, the
    // rest in a chain of sectors that list more.
    const table_sectors = [];
    for (let k = 0; k < 109; ++k) table_sectors.push(u32(bytes, 76 + 4 * k));
    for (let s = u32(bytes, 68), hops = 0; s < sectors && hops < sectors; ++hops) {
        const at = sector(s);
        for (let k = 0; k < size / 4 - 1; ++k) table_sectors.push(u32(bytes, at + 4 * k));
        s = u32(bytes, at + size - 4);
    }
    const next = (s) => {
        const entry = s * 4;
        const index = Math.floor(entry / size);
        const t = table_sectors[index];
        if (!(t < sectors)) return null;
        return u32(bytes, sector(t) + (entry % size));
    };
    const names = [];
    for (let s = u32(bytes, 48), hops = 0; s !== 0xfffffffe; ++hops) {
        // A sector past the file's end (or read from past it) ends the walk.
        if (!(s < sectors) || hops >= sectors) return null;
        const at = sector(s);
        for (let e = at; e + 128 <= at + size && e + 128 <= bytes.length; e += 128) {
            const length = u16(bytes, e + 64);
            if (bytes[e + 66] === 0 || length < 2 || length > 64) continue;
            let name = "";
            for (let k = 0; k < length - 2; k += 2) name += String.fromCharCode(u16(bytes, e + k));
            names.push(name);
        }
        s = next(s);
        if (s === null) return null;
    }
    return names;
}

// The words of a refusal, for a teacher, naming the file.
function words_of(reason, file, detail) {
    switch (reason) {
    case "damaged":
        return file + " cannot be read: it is damaged or incomplete (" + detail + "). If your spreadsheet program opens it, save it there again and choose the saved file; otherwise choose another copy.";
    case "encrypted":
        return file + " is encrypted: open it in your spreadsheet program, remove its password, save it and choose it again.";
    case "xls":
        return file + " is an Excel 97-2003 workbook (.xls), which this page does not read: open it in your spreadsheet program, save it as .xlsx or .ods and choose the saved file.";
    case "too-large":
        return file + " is too large to read here: " + detail + ". Save the class's sheet alone, or export it as .csv, and choose that.";
    default:
        return file + " is not a spreadsheet: " + detail + ". Choose the sheet's .xlsx or .ods file, or its export as .csv.";
    }
}

// ---- The two formats ----

const main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main|";
const relation_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships|";
const package_ns = "http://schemas.openxmlformats.org/package/2006/relationships|";
const office_ns = "urn:oasis:names:tc:opendocument:xmlns:office:1.0|";
const table_ns = "urn:oasis:names:tc:opendocument:xmlns:table:1.0|";
const text_ns = "urn:oasis:names:tc:opendocument:xmlns:text:1.0|";
const style_ns = "urn:oasis:names:tc:opendocument:xmlns:style:1.0|";
const calcext_ns = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0|";
const manifest_ns = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0|";

// The parts of a package, by lower-case name (OPC names are case-blind).
function part_reader(files) {
    const parts = new Map();
    for (const name of Object.keys(files)) parts.set(name.toLowerCase(), files[name]);
    return (name) => {
        const bytes = parts.get(name.replace(/^\//, "").toLowerCase());
        if (bytes === undefined) return null;
        let encoding = "utf-8";
        if (bytes[0] === 0xff && bytes[1] === 0xfe) encoding = "utf-16le";
        else if (bytes[0] === 0xfe && bytes[1] === 0xff) encoding = "utf-16be";
        try {
            return new TextDecoder(encoding, { fatal: true }).decode(bytes);
        } catch (e) {
            throw new Refusal("damaged", "its part " + name + " is not text");
        }
    };
}

// Reads a part's XML, naming the part in what a damage says.
function read_part(text, name, handler) {
    try {
        read_xml(text, handler);
    } catch (e) {
        if (e instanceof Refusal && e.reason === "damaged") throw new Refusal("damaged", "its part " + name + " holds " + e.detail);
        throw e;
    }
}

function element_handler(open, close, text) {
    return { open, close: close || (() => {}), text: text || (() => {}) };
}

// A relative target resolved against a folder: "worksheets/sheet1.xml"
// in "xl/" is "xl/worksheets/sheet1.xml".
function resolve(folder, target) {
    const path = target.startsWith("/") ? [] : folder.split("/").filter((p) => p !== "");
    for (const p of target.split("/")) {
        if (p === "..") path.pop();
        else if (p !== "." && p !== "") path.push(p);
    }
    return path.join("/");
}

// The relationships of a part: [{ id, type, target }], targets resolved.
function relationships(part, name) {
    const slash = name.lastIndexOf("/");
    const folder = name.slice(0, slash + 1);
    const rels_name = folder + "_rels/" + name.slice(slash + 1) + ".rels";
    const text = part(rels_name);
    const found = [];
    if (text === null) return found;
    read_part(text, rels_name, element_handler((el, a) => {
        if (el === package_ns + "Relationship" && a.Target !== undefined && a.TargetMode !== "External")
            found.push({ id: a.Id, type: a.Type || "", target: resolve(folder, a.Target) });
    }));
    return found;
}

// Text of the <t> elements of a string item (rich text runs joined; the
// phonetic runs of East Asian text, <rPh>, left out), with Excel's escapes
// of characters, _x000D_, made the characters.
function string_collector() {
    let depth_rph = 0;
    let in_t = false;
    let text = "";
    return {
        open(el) {
            if (el === main_ns + "rPh") ++depth_rph;
            else if (el === main_ns + "t" && depth_rph === 0) in_t = true;
        },
        close(el) {
            if (el === main_ns + "rPh") --depth_rph;
            else if (el === main_ns + "t") in_t = false;
        },
        text(t) {
            if (in_t) text += t;
        },
        take() {
            const t = text.replace(/_x([0-9A-Fa-f]{4})_/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
            text = "";
            return t;
        },
    };
}

function shared_strings(part, name) {
    const strings = [];
    const text = name === null ? null : part(name);
    if (text === null) return strings;
    const si = string_collector();
    read_part(text, name, element_handler(
        (el, a) => si.open(el, a),
        (el) => {
            if (el === main_ns + "si") strings.push(si.take());
            else si.close(el);
        },
        (t) => si.text(t)));
    return strings;
}

// For each cell style (index of cellXfs), "date", "time" or null.
function style_kinds(part, name) {
    const kinds = [];
    const text = name === null ? null : part(name);
    if (text === null) return kinds;
    const custom = new Map();
    let in_cell_xfs = false;
    read_part(text, name, element_handler(
        (el, a) => {
            if (el === main_ns + "numFmt") {
                custom.set(+a.numFmtId, format_kind(a.formatCode || ""));
            } else if (el === main_ns + "cellXfs") {
                in_cell_xfs = true;
            } else if (el === main_ns + "xf" && in_cell_xfs) {
                const id = +(a.numFmtId || 0);
                kinds.push(custom.has(id) ? custom.get(id)
                    : date_formats.has(id) ? (time_formats.has(id) ? "time" : "date") : null);
            }
        },
        (el) => {
            if (el === main_ns + "cellXfs") in_cell_xfs = false;
        }));
    return kinds;
}

// A cell reference's column and row from 0: "B3" is [1, 2]; null if none.
function cell_reference(ref) {
    const m = /^\$?([A-Za-z]{1,3})\$?(\d{1,7})$/.exec(ref || "");
    if (m === null) return null;
    let c = 0;
    for (const ch of m[1].toUpperCase()) c = c * 26 + ch.charCodeAt(0) - 64;
    return [c - 1, +m[2] - 1];
}

function worksheet(text, name, sheet_name, strings, styles, date1904) {
    const grid = new_grid(sheet_name);
    const merges = [];
    let r = -1;
    let c = -1;
    let cell = null; // the cell being read: { type, style, value, inline }
    let in_v = false;
    const inline = string_collector();
    const handler = element_handler(
        (el, a) => {
            if (cell !== null) {
                if (el === main_ns + "v") in_v = true;
                else inline.open(el, a);
            } else if (el === main_ns + "row") {
                r = a.r !== undefined ? +a.r - 1 : r + 1;
                if (!(r >= 0 && r === Math.floor(r))) throw new Refusal("damaged", "a row of " + name + " has no number");
                c = -1;
            } else if (el === main_ns + "c") {
                const at = a.r !== undefined ? cell_reference(a.r) : null;
                c = at !== null ? at[0] : c + 1;
                if (at !== null && at[1] !== r) r = at[1];
                cell = { type: a.t || "n", style: +(a.s || 0), value: "" };
            } else if (el === main_ns + "mergeCell") {
                const ends = (a.ref || "").split(":").map(cell_reference);
                if (ends.length === 2 && ends[0] !== null && ends[1] !== null) merges.push(ends);
            }
        },
        (el) => {
            if (cell === null) return;
            if (el === main_ns + "v") {
                in_v = false;
            } else if (el === main_ns + "c") {
                const [text, kind] = cell_value(cell, inline.take(), strings, styles, date1904, name);
                if (kind !== "") put(grid, r, c, text, kind);
                cell = null;
            } else {
                inline.close(el);
            }
        },
        (t) => {
            if (in_v) cell.value += t;
            else if (cell !== null) inline.text(t);
        });
    read_part(text, name, handler);
    // A merged range shows the value of its first cell alone.
    for (const [[c0, r0], [c1, r1]] of merges) {
        for (let y = r0; y <= Math.min(r1, grid.rows.length - 1); ++y) {
            const row = grid.rows[y];
            if (row === undefined) continue;
            for (let x = c0; x <= Math.min(c1, row.kinds.length - 1); ++x)
                if ((x !== c0 || y !== r0) && row.kinds[x] !== undefined) row.kinds[x] = "";
        }
    }
    return finished(grid);
}

// A cell's text and kind, as the interface says them.
function cell_value(cell, inline_text, strings, styles, date1904, name) {
    const v = cell.value;
    switch (cell.type) {
    case "s": {
        const s = strings[+v];
        if (v.trim() === "" || s === undefined) throw new Refusal("damaged", "a cell of " + name + " names a shared string that is not there");
        return [s, s === "" ? "" : "s"];
    }
    case "str":
        return [v, v === "" ? "" : "s"];
    case "inlineStr":
        return [inline_text, inline_text === "" ? "" : "s"];
    case "b":
        return v === "" ? ["", ""] : [+v ? "TRUE" : "FALSE", "b"];
    case "e":
        return [v, v === "" ? "" : "e"];
    case "d":
        return v === "" ? ["", ""] : [iso_text(v), "d"];
    default: {
        if (v.trim() === "") return ["", ""];
        const x = Number(v);
        if (Number.isNaN(x)) return [v, "s"];
        const style = styles[cell.style];
        if (style) {
            const t = serial_text(x, date1904, style === "time");
            if (t !== null) return [t, "d"];
        }
        return [String(x), "n"];
    }
    }
}

function read_xlsx(files) {
    const part = part_reader(files);
    const office = relationships(part, "").find((rel) => rel.type.endsWith("/officeDocument"));
    const book_name = office ? office.target : "xl/workbook.xml";
    const book = part(book_name);
    if (book === null) {
        if (Object.keys(files).some((n) => n.toLowerCase().startsWith("xl/")))
            throw new Refusal("damaged", "its workbook part " + book_name + " is missing");
        return null;
    }
    const sheets = [];
    let date1904 = false;
    const not_book = {};
    try {
        let first = true;
        read_part(book, book_name, element_handler((el, a) => {
            // Another kind of document (a Word document's) is not read through.
            if (first && el !== main_ns + "workbook") throw not_book;
            first = false;
            if (el === main_ns + "workbookPr") date1904 = a.date1904 === "1" || a.date1904 === "true";
            else if (el === main_ns + "sheet") sheets.push({ name: a.name || "", id: a[relation_ns + "id"], hidden: a.state === "hidden" || a.state === "veryHidden" });
        }));
    } catch (e) {
        if (e === not_book) return null;
        throw e;
    }
    const rels = relationships(part, book_name);
    const of_type = (type) => {
        const rel = rels.find((x) => x.type.endsWith(type));
        return rel ? rel.target : null;
    };
    const strings = shared_strings(part, of_type("/sharedStrings"));
    const styles = style_kinds(part, of_type("/styles"));
    const read = [];
    for (const s of shown(sheets)) {
        const rel = rels.find((x) => x.id === s.id);
        // Chart sheets and dialog sheets hold no cells.
        if (rel === undefined || !rel.type.endsWith("/worksheet")) continue;
        const text = part(rel.target);
        if (text === null) throw new Refusal("damaged", "its sheet " + s.name + " is missing");
        read.push({ name: s.name, sheet: worksheet(text, rel.target, s.name, strings, styles, date1904) });
    }
    return { sheets: read };
}

// The sheets a teacher sees: the hidden ones left out, unless all are.
function shown(sheets) {
    return sheets.some((s) => !s.hidden) ? sheets.filter((s) => !s.hidden) : sheets;
}

const repeat = (a, name) => {
    const v = a[table_ns + name];
    const k = v === undefined ? 1 : +v;
    return k >= 1 && k === Math.floor(k) ? k : 1;
};

// The spaces a <text:s> stands for: text:c of them, 1 by default; as many
// as a cell can show at most.
function spaces(count) {
    const k = count === undefined ? 1 : +count;
    return k >= 1 ? Math.min(Math.floor(k), 1000) : 1;
}

function read_ods(files) {
    const part = part_reader(files);
    const manifest = part("META-INF/manifest.xml");
    let encrypted = false;
    if (manifest !== null) {
        read_part(manifest, "META-INF/manifest.xml", element_handler((el) => {
            if (el === manifest_ns + "encryption-data") encrypted = true;
        }));
    }
    if (encrypted) throw new Refusal("encrypted", "");
    const content = part("content.xml");
    if (content === null) throw new Refusal("damaged", "its part content.xml is missing");
    const sheets = [];
    let sheet = null; // { name, grid, r, blank_rows }
    let row = null; // { cells: [[text, kind, repeat]], repeat }
    let cell = null; // { kind, text, value, repeat, paragraphs }
    let in_spreadsheet = false;
    let paragraph = null; // the text of the paragraph being read
    let hidden = 0; // depth inside annotations and drawings, whose text is no cell's
    const hidden_styles = new Set(); // the table styles that hide a sheet
    let table_style = null;
    read_part(content, "content.xml", element_handler(
        (el, a) => {
            if (cell !== null) {
                if (hidden > 0 || el === office_ns + "annotation" || el === table_ns + "table" ||
                    el.startsWith("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0|")) {
                    ++hidden;
                } else if (el === text_ns + "p" || el === text_ns + "h") {
                    paragraph = "";
                } else if (paragraph !== null) {
                    if (el === text_ns + "s") paragraph += " ".repeat(spaces(a[text_ns + "c"]));
                    else if (el === text_ns + "tab") paragraph += "\t";
                    else if (el === text_ns + "line-break") paragraph += "\n";
                }
            } else if (el === style_ns + "style") {
                table_style = a[style_ns + "family"] === "table" ? a[style_ns + "name"] : null;
            } else if (el === style_ns + "table-properties") {
                if (table_style !== null && a[table_ns + "display"] === "false") hidden_styles.add(table_style);
            } else if (el === office_ns + "spreadsheet") {
                in_spreadsheet = true;
            } else if (el === table_ns + "table" && in_spreadsheet && sheet === null) {
                const name = a[table_ns + "name"] || "";
                sheet = { name, grid: new_grid(name), r: 0, blank_rows: 0,
                          hidden: hidden_styles.has(a[table_ns + "style-name"]) };
            } else if (sheet !== null && el === table_ns + "table-row" && row === null) {
                row = { cells: [], repeat: repeat(a, "number-rows-repeated") };
            } else if (row !== null && (el === table_ns + "table-cell" || el === table_ns + "covered-table-cell")) {
                const type = a[calcext_ns + "value-type"] === "error" ? "error" : a[office_ns + "value-type"];
                cell = { covered: el === table_ns + "covered-table-cell", type, a, repeat: repeat(a, "number-columns-repeated"), paragraphs: [] };
            }
        },
        (el) => {
            if (cell !== null) {
                if (hidden > 0) {
                    --hidden;
                } else if (el === text_ns + "p" || el === text_ns + "h") {
                    cell.paragraphs.push(paragraph);
                    paragraph = null;
                } else if (el === table_ns + "table-cell" || el === table_ns + "covered-table-cell") {
                    const [text, kind] = cell.covered ? ["", ""] : ods_value(cell);
                    row.cells.push([text, kind, cell.repeat]);
                    cell = null;
                }
            } else if (row !== null && el === table_ns + "table-row") {
                ods_row(sheet, row);
                row = null;
            } else if (sheet !== null && el === table_ns + "table") {
                sheets.push({ name: sheet.name, sheet: finished(sheet.grid), hidden: sheet.hidden });
                sheet = null;
            } else if (el === office_ns + "spreadsheet") {
                in_spreadsheet = false;
            }
        },
        (t) => {
            if (paragraph !== null && hidden === 0) paragraph += t;
        }));
    return { sheets: shown(sheets).map((s) => ({ name: s.name, sheet: s.sheet })) };
}

const error_codes = /^#(NULL!|DIV\/0!|VALUE!|REF!|NAME\?|NUM!|N\/A)$/;

// A cell's text and kind: a cell whose value is no text at all is empty,
// whatever its type says.
function ods_value(cell) {
    const [text, kind] = ods_typed_value(cell);
    return text === "" ? ["", ""] : [text, kind];
}

function ods_typed_value(cell) {
    const a = cell.a;
    const shown = cell.paragraphs.join("\n");
    switch (cell.type) {
    case "float": case "percentage": case "currency": {
        const x = Number(a[office_ns + "value"]);
        return Number.isNaN(x) || (a[office_ns + "value"] || "").trim() === "" ? [shown, shown === "" ? "" : "s"] : [String(x), "n"];
    }
    case "date":
        return [iso_text(a[office_ns + "date-value"] || shown), "d"];
    case "time":
        return [duration_text(a[office_ns + "time-value"] || shown), "d"];
    case "boolean":
        return [a[office_ns + "boolean-value"] === "true" ? "TRUE" : "FALSE", "b"];
    case "error":
        return [shown, shown === "" ? "" : "e"];
    default: {
        const s = a[office_ns + "string-value"] !== undefined ? a[office_ns + "string-value"] : shown;
        // gnumeric stores a formula's error as text.
        if (a[table_ns + "formula"] !== undefined && error_codes.test(s)) return [s, "e"];
        return [s, s === "" ? "" : "s"];
    }
    }
}

// A row read into its sheet, as many times as it repeats. Blank rows wait
// until a row with something follows them, so that the trailing ones,
// which a sheet's format repeats to its last row, make nothing.
function ods_row(sheet, row) {
    let last = row.cells.length - 1;
    while (last >= 0 && row.cells[last][1] === "") --last;
    if (last < 0) {
        sheet.blank_rows += row.repeat;
        return;
    }
    sheet.r += sheet.blank_rows;
    sheet.blank_rows = 0;
    // A hostile repeat is refused before it is made.
    let filled = 0;
    for (let i = 0; i <= last; ++i) if (row.cells[i][1] !== "") filled += row.cells[i][2];
    if (sheet.grid.count + filled * row.repeat > limits.cells) throw too_many(sheet.grid, figure(limits.cells) + " cells");
    for (let k = 0; k < row.repeat; ++k) {
        let c = 0;
        for (let i = 0; i <= last; ++i) {
            const [text, kind, times] = row.cells[i];
            if (kind === "") {
                c += times;
                continue;
            }
            for (let t = 0; t < times; ++t) put(sheet.grid, sheet.r, c++, text, kind);
        }
        ++sheet.r;
    }
}

// The sheets of a spreadsheet file: { sheets: [{ name, sheet: { rows,
// delimiter: null, kinds } }] } in the file's order, rows[N-1] the sheet's
// row N, each cell its stored value as text and kinds[r][c] its kind ("n"
// number, "s" text, "d" date or time, "b" boolean, "e" error, "" empty).
// bytes is the whole file, name its name (for the words), lib fflate.
// Throws { reason, words } (an Error) for a file that is no readable
// spreadsheet: reason "damaged", "encrypted", "not-spreadsheet", "xls" or
// "too-large".
function read_workbook(bytes, name, lib) {
    if (!lib || typeof lib.unzipSync !== "function") throw new TypeError("read_workbook needs fflate");
    const file = name || "The file";
    try {
        const book = read_bytes(bytes, lib);
        if (book.sheets.length === 0) throw new Refusal("not-spreadsheet", "it holds no sheet of cells");
        return book;
    } catch (caught) {
        // Whatever else a hostile file makes go wrong is a file that cannot be read.
        const e = caught instanceof Refusal ? caught : new Refusal("damaged", "its parts are not as spreadsheet programs write them");
        const error = new Error(words_of(e.reason, file, e.detail));
        error.reason = e.reason;
        error.words = error.message;
        throw error;
    }
}

function read_bytes(bytes, lib) {
    if (starts_with(bytes, ole_signature)) {
        const names = ole_names(bytes);
        if (names === null) throw new Refusal("damaged", "its compound file's structure does not hold together");
        if (names.includes("EncryptedPackage") || names.includes("EncryptionInfo")) throw new Refusal("encrypted", "");
        if (names.includes("Workbook") || names.includes("Book")) throw new Refusal("xls", "");
        throw new Refusal("not-spreadsheet", "it is a document of another program (" +
            (names.includes("WordDocument") ? "a Word document" : names.includes("PowerPoint Document") ? "a PowerPoint presentation" : "not a workbook") + ")");
    }
    if (!starts_with(bytes, zip_signature)) {
        throw new Refusal("not-spreadsheet", "it is neither an .xlsx, an .ods nor an .xls file inside, whatever its name says");
    }
    const wanted = (f) => {
        const n = f.name.toLowerCase();
        return n.endsWith(".xml") || n.endsWith(".rels") || n === "mimetype";
    };
    // The sizes are summed from the members' headers before anything is
    // inflated; fflate inflates no member past the size its header says.
    let total = 0;
    const names = [];
    let files;
    try {
        lib.unzipSync(bytes, {
            filter(f) {
                names.push(f.name);
                if (wanted(f)) total += f.originalSize;
                return false;
            },
        });
        if (total > limits.bytes) throw new Refusal("too-large", "its parts inflate to more than 256 MiB");
        files = lib.unzipSync(bytes, { filter: wanted });
    } catch (e) {
        if (e instanceof Refusal) throw e;
        throw new Refusal("damaged", "its zip container is broken");
    }
    const lower = names.map((n) => n.toLowerCase());
    const mimetype = files.mimetype ? latin(files.mimetype, 0, files.mimetype.length).trim() : null;
    let result = null;
    if (mimetype !== null ? mimetype.startsWith(ods_type) : lower.includes("content.xml") && !lower.includes("[content_types].xml"))
        result = read_ods(files);
    else if (lower.includes("[content_types].xml") && mimetype === null)
        result = read_xlsx(files);
    if (result === null) {
        const what = lower.includes("xl/workbook.bin") ? "it is an Excel binary workbook (.xlsb); save it as .xlsx"
            : lower.some((n) => n.startsWith("word/")) ? "it is a Word document"
            : lower.some((n) => n.startsWith("ppt/")) ? "it is a PowerPoint presentation"
            : mimetype !== null ? "it is an OpenDocument file of another kind (" + mimetype.replace(/^application\/vnd\.oasis\.opendocument\./, "") + ")"
            : "it is a zip archive of other files";
        throw new Refusal("not-spreadsheet", what);
    }
    return result;
}

Object.assign(exports, { workbook_kind, read_workbook, limits });
})(typeof module !== "undefined" ? module.exports : (self.failsWorkbook = {}));

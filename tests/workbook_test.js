// SPDX-License-Identifier: MIT
// Spreadsheet files read into the import view's sheets: every kind of cell
// as its stored value, number formats, several sheets, merged cells,
// OpenDocument's repeats, and each refusal in words; on files made here
// part by part and on those of tests/sheets/, which office programs made.
// Usage: node --test tests/workbook_test.js (with fflate in node_modules/)
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const fflate = require(path.join(__dirname, "..", "node_modules", "fflate"));
const workbook = require(path.join(__dirname, "..", "web", "workbook.js"));

const enc = (s) => new TextEncoder().encode(s);
// The test sheets that office programs made.
const sheets_dir = path.join(__dirname, "sheets");
const fixture = (name) => new Uint8Array(fs.readFileSync(path.join(sheets_dir, name)));
const read = (bytes, name = "grades.xlsx") => workbook.read_workbook(bytes, name, fflate);
const sheets_of = (bytes, name) => read(bytes, name).sheets;
// The refusal of a file: [reason, words].
function refusal(bytes, name = "grades.xlsx") {
    try {
        read(bytes, name);
    } catch (e) {
        return [e.reason, e.words];
    }
    return null;
}

const main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';
const rel_ns = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
const rel_type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// An .xlsx of its parts: sheets [{ name, xml (the sheetData's rows, or a
// whole part) }], and the shared strings, styles and workbook properties.
function xlsx({ sheets, strings = null, styles = null, book_pr = "", extra = {} }) {
    const files = {
        "[Content_Types].xml": enc('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        "_rels/.rels": enc('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
            `<Relationship Id="rId1" Type="${rel_type}officeDocument" Target="xl/workbook.xml"/></Relationships>`),
    };
    let rels = "";
    let list = "";
    sheets.forEach((s, i) => {
        const part = s.xml.startsWith("<?") || s.xml.startsWith("<worksheet") ? s.xml
            : `<worksheet ${main}><sheetData>${s.xml}</sheetData>${s.after || ""}</worksheet>`;
        files[`xl/worksheets/sheet${i + 1}.xml`] = enc(part);
        rels += `<Relationship Id="rId${i + 1}" Type="${rel_type}${s.type || "worksheet"}" Target="worksheets/sheet${i + 1}.xml"/>`;
        list += `<sheet name="${s.name}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`;
    });
    if (strings !== null) {
        files["xl/sharedStrings.xml"] = enc(`<sst ${main}>${strings}</sst>`);
        rels += `<Relationship Id="rIdS" Type="${rel_type}sharedStrings" Target="/xl/sharedStrings.xml"/>`;
    }
    if (styles !== null) {
        files["xl/styles.xml"] = enc(`<styleSheet ${main}>${styles}</styleSheet>`);
        rels += `<Relationship Id="rIdT" Type="${rel_type}styles" Target="styles.xml"/>`;
    }
    files["xl/_rels/workbook.xml.rels"] = enc(`<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${rels}</Relationships>`);
    files["xl/workbook.xml"] = enc(`<workbook ${main} ${rel_ns}>${book_pr}<sheets>${list}</sheets></workbook>`);
    Object.assign(files, extra);
    return fflate.zipSync(files);
}

// The rows and kinds of a one-sheet .xlsx.
function cells(xml, options = {}) {
    const s = sheets_of(xlsx({ sheets: [{ name: "S", xml, after: options.after }], ...options }))[0].sheet;
    assert.strictEqual(s.delimiter, null);
    return [s.rows, s.kinds];
}

const od = 'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" ' +
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" ' +
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" ' +
    'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"';

// An .ods of its tables: [{ name, rows (the table's XML) }].
function ods(tables, extra = {}) {
    const body = tables.map((t) => `<table:table table:name="${t.name}">${t.rows}</table:table>`).join("");
    return fflate.zipSync({
        mimetype: [enc("application/vnd.oasis.opendocument.spreadsheet"), { level: 0 }],
        "content.xml": enc(`<?xml version="1.0" encoding="UTF-8"?><office:document-content ${od}>` +
            `<office:body><office:spreadsheet>${body}</office:spreadsheet></office:body></office:document-content>`),
        ...extra,
    });
}

function ods_cells(rows) {
    const s = sheets_of(ods([{ name: "S", rows }]), "grades.ods")[0].sheet;
    return [s.rows, s.kinds];
}

const tr = (...cells) => `<table:table-row>${cells.join("")}</table:table-row>`;
const float = (v, more = "") => `<table:table-cell office:value-type="float" office:value="${v}"${more}><text:p>shown</text:p></table:table-cell>`;
const str = (t) => `<table:table-cell office:value-type="string"><text:p>${t}</text:p></table:table-cell>`;

test("read_workbook reads each kind of .xlsx cell as its stored value", () => {
    const strings = "<si><t>Ann</t></si><si><r><rPr><b/></rPr><t>Lee, </t></r><r><t xml:space=\"preserve\">Ann </t></r></si>" +
        "<si><t>Bo</t><rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh></si><si><t>a_x000D_b &amp; &#233;&#x1F600;</t></si><si><t></t></si>";
    const cases = [
        // [cell XML, text, kind]
        ['<c r="A1" t="s"><v>0</v></c>', "Ann", "s"],
        ['<c r="A1" t="s"><v>1</v></c>', "Lee, Ann ", "s"],
        ['<c r="A1" t="s"><v>2</v></c>', "Bo", "s"],
        ['<c r="A1" t="s"><v>3</v></c>', "a\rb & \u00e9\u{1F600}", "s"],
        ['<c r="A1" t="inlineStr"><is><t>In line</t></is></c>', "In line", "s"],
        ['<c r="A1"><v>50.5</v></c>', "50.5", "n"],
        ['<c r="A1"><v>007</v></c>', "7", "n"],
        ['<c r="A1" t="n"><v>1.0000000000000001E-3</v></c>', "0.001", "n"],
        ['<c r="A1"><v>0.1</v></c>', "0.1", "n"],
        ['<c r="A1"><v>1E+21</v></c>', "1e+21", "n"],
        ['<c r="A1"><v>-2.5e-7</v></c>', "-2.5e-7", "n"],
        // A formula's stored result, never the formula.
        ['<c r="A1"><f>B1*2</f><v>120</v></c>', "120", "n"],
        ['<c r="A1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>', "ab", "s"],
        ['<c r="A1"><f>B1*2</f></c>', "", ""],
        ['<c r="A1" t="b"><v>1</v></c>', "TRUE", "b"],
        ['<c r="A1" t="b"><f>1=2</f><v>0</v></c>', "FALSE", "b"],
        ['<c r="A1" t="e"><f>1/0</f><v>#DIV/0!</v></c>', "#DIV/0!", "e"],
        ['<c r="A1" t="d"><v>2026-09-14T08:30:00</v></c>', "2026-09-14 08:30", "d"],
        ['<c r="A1" t="d"><v>2026-09-14T00:00:00.000</v></c>', "2026-09-14", "d"],
        ['<c r="A1" s="0"/>', "", ""],
    ];
    for (const [xml, text, kind] of cases) {
        const [rows, kinds] = cells(`<row r="1">${xml}<c r="B1"><v>1</v></c></row>`, { strings });
        assert.deepStrictEqual([rows[0][0], kinds[0][0]], [text, kind], xml);
    }
});

test("read_workbook reads a number by its style as a date, a time, or the number whatever format shows it", () => {
    const styles = '<numFmts count="7"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/>' +
        '<numFmt numFmtId="165" formatCode="[$&#8364;-407]#,##0.00;[Red]-#,##0.00"/><numFmt numFmtId="166" formatCode="0.0&quot; days&quot;"/>' +
        '<numFmt numFmtId="167" formatCode="[h]:mm"/><numFmt numFmtId="168" formatCode="_-* #,##0_-;\\-* #,##0_-"/>' +
        '<numFmt numFmtId="169" formatCode="mmm"/><numFmt numFmtId="170" formatCode="[$-F800]dddd, mmmm dd, yyyy"/></numFmts>' +
        '<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs><cellXfs>' +
        ["0", "14", "22", "18", "10", "9", "164", "165", "166", "167", "168", "169", "170", "47", "49"]
            .map((id) => `<xf numFmtId="${id}" applyNumberFormat="1"/>`).join("") + "</cellXfs>";
    const cases = [
        // [style index, value, text, kind]
        [0, "46279", "46279", "n"],
        [1, "46279", "2026-09-14", "d"],
        [2, "46279.354166666664", "2026-09-14 08:30", "d"],
        [2, "46279.35417824074", "2026-09-14 08:30:01", "d"],
        [3, "0.354166666666667", "08:30", "d"],
        [4, "0.85", "0.85", "n"], // percent
        [5, "0.5", "0.5", "n"], // percent
        [6, "46279", "2026-09-14", "d"],
        [7, "12.5", "12.5", "n"], // currency
        [8, "3.25", "3.25", "n"], // quoted text
        [9, "1.5", "36:00", "d"], // a duration
        [10, "1234", "1234", "n"], // accounting
        [11, "46279", "2026-09-14", "d"],
        [12, "46279", "2026-09-14", "d"],
        [13, "0.000694444", "00:01", "d"],
        [14, "80", "80", "n"], // text "@"
        // Lotus's leap day, and the days around it.
        [1, "59", "1900-02-28", "d"],
        [1, "60", "1900-02-29", "d"],
        [1, "61", "1900-03-01", "d"],
        [1, "1", "1900-01-01", "d"],
        // No date is negative.
        [1, "-1", "-1", "n"],
    ];
    for (const [s, v, text, kind] of cases) {
        const [rows, kinds] = cells(`<row r="1"><c r="A1" s="${s}"><v>${v}</v></c></row>`, { styles });
        assert.deepStrictEqual([rows[0][0], kinds[0][0]], [text, kind], `style ${s}, ${v}`);
    }
    const [rows] = cells('<row r="1"><c r="A1" s="1"><v>0</v></c></row>', {
        styles, book_pr: '<workbookPr date1904="1"/>' });
    assert.strictEqual(rows[0][0], "1904-01-01");
});

test("read_workbook numbers rows as the sheet does and drops trailing blank rows and columns", () => {
    const cases = [
        ['<row r="1"><c r="A1"><v>1</v></c></row>', [["1"]]],
        // Blank rows kept before a row with something, so row N is rows[N-1].
        ['<row r="3"><c r="B3"><v>1</v></c></row>', [["", ""], ["", ""], ["", "1"]]],
        // Cells and rows without references follow the one before.
        ['<row><c><v>1</v></c><c><v>2</v></c></row><row><c r="C2"><v>3</v></c><c><v>4</v></c></row>',
         [["1", "2", "", ""], ["", "", "3", "4"]]],
        // Trailing rows and columns of empty or styled cells make nothing.
        ['<row r="1"><c r="A1"><v>1</v></c><c r="B1" s="0"/></row><row r="2"><c r="A2" t="str"><v></v></c></row>' +
         '<row r="1048576"><c r="XFD1048576" s="0"/></row>', [["1"]]],
        ["", []],
    ];
    for (const [xml, rows] of cases) assert.deepStrictEqual(cells(xml)[0], rows, xml);
});

test("read_workbook keeps a merged range's value in its first cell only", () => {
    const [rows, kinds] = cells('<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c><c r="C1"><v>3</v></c></row>' +
        '<row r="2"><c r="A2"><v>4</v></c><c r="B2"><v>5</v></c><c r="C2"><v>6</v></c></row>',
    { after: '<mergeCells count="2"><mergeCell ref="A1:B2"/><mergeCell ref="C2:C9"/></mergeCells>' });
    assert.deepStrictEqual(rows, [["1", "", "3"], ["", "", "6"]]);
    assert.deepStrictEqual(kinds, [["n", "", "n"], ["", "", "n"]]);
});

test("read_workbook reads every sheet in order, by name, and no chart sheet", () => {
    const got = sheets_of(xlsx({ sheets: [
        { name: "Fall &amp; spring", xml: '<row r="1"><c r="A1"><v>1</v></c></row>' },
        { name: "Chart", type: "chartsheet", xml: '<chartsheet xmlns="x"/>' },
        { name: "Empty", xml: "" },
        { name: "Third", xml: '<row r="2"><c r="A2" t="inlineStr"><is><t>x</t></is></c></row>' },
    ] }));
    assert.deepStrictEqual(got.map((s) => [s.name, s.sheet.rows]),
                           [["Fall & spring", [["1"]]], ["Empty", []], ["Third", [[""], ["x"]]]]);
});

test("read_workbook leaves out the sheets a teacher does not see, unless no other is left", () => {
    const book = (states) => xlsx({ sheets: states.map((state, i) => ({ name: "S" + i, xml: "" })) });
    const names = (bytes, name) => sheets_of(bytes, name).map((s) => s.name);
    // The workbook's sheet elements with a state, as Excel writes a hidden one.
    const with_states = (states) => {
        const files = fflate.unzipSync(book(states));
        let list = new TextDecoder().decode(files["xl/workbook.xml"]);
        states.forEach((state, i) => { list = list.replace(`name="S${i}"`, `name="S${i}" state="${state}"`); });
        files["xl/workbook.xml"] = enc(list);
        return fflate.zipSync(files);
    };
    assert.deepStrictEqual(names(with_states(["hidden", "visible", "veryHidden", "visible"])), ["S1", "S3"]);
    assert.deepStrictEqual(names(with_states(["hidden", "hidden"])), ["S0", "S1"]);
    const styles = '<office:automatic-styles><style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>' +
        '<style:style style:name="ta1" style:family="table"><style:table-properties table:display="true"/></style:style></office:automatic-styles>';
    const tables = ["ta2", "ta1", "ta2"].map((style, i) => `<table:table table:name="T${i}" table:style-name="${style}">${tr(str(i))}</table:table>`).join("");
    const doc = fflate.zipSync({
        mimetype: enc("application/vnd.oasis.opendocument.spreadsheet"),
        "content.xml": enc(`<office:document-content ${od} xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0">${styles}` +
            `<office:body><office:spreadsheet>${tables}</office:spreadsheet></office:body></office:document-content>`),
    });
    assert.deepStrictEqual(names(doc, "g.ods"), ["T1"]);
});

test("read_workbook reads XML as any writer may write it: prefixes, strict names, CDATA, comments", () => {
    const sheet = (xml) => sheets_of(xlsx({ sheets: [{ name: "S", xml }] }))[0].sheet.rows;
    const cases = [
        ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<!-- made by hand --><x:worksheet ' +
         'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row r="1">' +
         '<x:c r="A1" t="inlineStr"><x:is><x:t><![CDATA[<b>&amp;]]></x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>',
         [["<b>&amp;"]]],
        ['<worksheet xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"><sheetData><row r="1" >' +
         "<c r='A1' t = 'inlineStr' ><is><t>&lt;&gt;&quot;&apos;&#65;</t></is></c><?pi x?></row></sheetData></worksheet>",
         [['<>"\'A']]],
        // Prefixes named as the properties every object has are prefixes too.
        ['<__proto__:worksheet xmlns:__proto__="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:constructor="urn:c">' +
         '<__proto__:sheetData><__proto__:row r="1"><__proto__:c r="A1"><__proto__:v>5</__proto__:v></__proto__:c></__proto__:row>' +
         '<constructor:row r="2"><constructor:c r="A2"><constructor:v>9</constructor:v></constructor:c></constructor:row>' +
         "</__proto__:sheetData></__proto__:worksheet>", [["5"]]],
        // Elements of another namespace are no cells.
        [`<worksheet ${main} xmlns:e="urn:e"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>` +
         '<e:row r="2"><e:c r="A2"><e:v>9</e:v></e:c></e:row></worksheet>', [["1"]]],
    ];
    for (const [xml, rows] of cases) assert.deepStrictEqual(sheet(xml), rows, xml);
});

test("read_workbook reads each kind of .ods cell as its stored value", () => {
    const cases = [
        // [cell XML, text, kind]
        [float("50.5"), "50.5", "n"],
        [float("1E+21"), "1e+21", "n"],
        [float("0.1", ' table:formula="of:=[.B1]/10"'), "0.1", "n"],
        ['<table:table-cell office:value-type="percentage" office:value="0.85"><text:p>85%</text:p></table:table-cell>', "0.85", "n"],
        ['<table:table-cell office:value-type="currency" office:currency="EUR" office:value="12.5"><text:p>12,50 €</text:p></table:table-cell>', "12.5", "n"],
        ['<table:table-cell office:value-type="date" office:date-value="2026-09-14"><text:p>14/09/26</text:p></table:table-cell>', "2026-09-14", "d"],
        ['<table:table-cell office:value-type="date" office:date-value="2026-09-14T08:30:00"><text:p>x</text:p></table:table-cell>', "2026-09-14 08:30", "d"],
        ['<table:table-cell office:value-type="time" office:time-value="PT08H30M00S"><text:p>x</text:p></table:table-cell>', "08:30", "d"],
        ['<table:table-cell office:value-type="time" office:time-value="PT36H00M05S"><text:p>x</text:p></table:table-cell>', "36:00:05", "d"],
        ['<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>', "TRUE", "b"],
        ['<table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FALSE</text:p></table:table-cell>', "FALSE", "b"],
        ['<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>', "#DIV/0!", "e"],
        [str("Ann"), "Ann", "s"],
        [str('Ann<text:s text:c="3"/>Lee<text:s/>B<text:tab/>C<text:line-break/>D'), "Ann   Lee B\tC\nD", "s"],
        ['<table:table-cell office:value-type="string"><text:p>one <text:span text:style-name="T1">two</text:span></text:p><text:p>three</text:p></table:table-cell>', "one two\nthree", "s"],
        ['<table:table-cell office:value-type="string"><office:annotation><text:p>a note</text:p></office:annotation><text:p>kept</text:p></table:table-cell>', "kept", "s"],
        ["<table:table-cell/>", "", ""],
        ['<table:covered-table-cell office:value-type="float" office:value="9"><text:p>9</text:p></table:covered-table-cell>', "", ""],
        ['<table:table-cell office:value-type="date"/>', "", ""],
    ];
    for (const [xml, text, kind] of cases) {
        const [rows, kinds] = ods_cells(tr(xml, float("1")));
        assert.deepStrictEqual([rows[0][0], kinds[0][0]], [text, kind], xml);
    }
});

test("read_workbook expands OpenDocument's repeated rows and columns, trailing blanks to nothing", () => {
    const blank = (k) => `<table:table-cell table:number-columns-repeated="${k}"/>`;
    const cases = [
        [tr(float("1", ' table:number-columns-repeated="3"'), blank(16381)), [["1", "1", "1"]]],
        [tr(str("a"), blank(2), str("b"), blank(16380)), [["a", "", "", "b"]]],
        ['<table:table-row table:number-rows-repeated="2">' + float("7") + "</table:table-row>" + tr(str("x")),
         [["7"], ["7"], ["x"]]],
        // Blank rows in between are kept; those at the end, however many, are not.
        [tr(str("a")) + `<table:table-row table:number-rows-repeated="3">${blank(1024)}</table:table-row>` + tr(blank(2), str("b")) +
         `<table:table-row table:number-rows-repeated="1048570">${blank(16384)}</table:table-row>`,
         [["a", "", ""], ["", "", ""], ["", "", ""], ["", "", ""], ["", "", "b"]]],
        // Merged cells: the value in the first, the covered ones empty.
        [tr('<table:table-cell table:number-columns-spanned="2" office:value-type="string"><text:p>m</text:p></table:table-cell>' +
            '<table:covered-table-cell office:value-type="string"><text:p>hidden</text:p></table:covered-table-cell>', str("c")),
         [["m", "", "c"]]],
        ["<table:table-header-rows>" + tr(str("h")) + "</table:table-header-rows><table:table-row-group>" + tr(str("g")) +
         "</table:table-row-group>", [["h"], ["g"]]],
    ];
    for (const [xml, rows] of cases) assert.deepStrictEqual(ods_cells(xml)[0], rows, xml);
    const two = sheets_of(ods([{ name: "One", rows: tr(str("1")) }, { name: "Two", rows: tr(str("2")) }]), "g.ods");
    assert.deepStrictEqual(two.map((s) => [s.name, s.sheet.rows]), [["One", [["1"]]], ["Two", [["2"]]]]);
});

// A compound file (OLE) of 512-byte sectors holding streams of these names,
// as encrypted .xlsx files and .xls workbooks are.
function ole(names) {
    const sector = 512;
    const header = new Uint8Array(sector);
    header.set([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]);
    const view = new DataView(header.buffer);
    view.setUint16(24, 0x3e, true);
    view.setUint16(26, 3, true);
    view.setUint16(28, 0xfffe, true);
    view.setUint16(30, 9, true);
    view.setUint16(32, 6, true);
    view.setUint32(44, 1, true); // one sector of the allocation table
    view.setUint32(48, 1, true); // the directory at sector 1
    view.setUint32(60, 0xfffffffe, true);
    view.setUint32(68, 0xfffffffe, true);
    for (let k = 0; k < 109; ++k) view.setUint32(76 + 4 * k, k === 0 ? 0 : 0xffffffff, true);
    const fat = new Uint8Array(sector).fill(0xff);
    const fv = new DataView(fat.buffer);
    fv.setUint32(0, 0xfffffffd, true); // sector 0: the table itself
    fv.setUint32(4, 0xfffffffe, true); // sector 1: the directory, one sector
    const dir = new Uint8Array(sector);
    ["Root Entry", ...names].slice(0, 4).forEach((name, i) => {
        const at = i * 128;
        for (let k = 0; k < name.length; ++k) dir[at + 2 * k] = name.charCodeAt(k);
        dir[at + 64] = 2 * name.length + 2;
        dir[at + 66] = i === 0 ? 5 : 2;
    });
    const out = new Uint8Array(3 * sector);
    out.set(header, 0);
    out.set(fat, sector);
    out.set(dir, 2 * sector);
    return out;
}

// A zip whose central directory lists one member of 1 MiB of zeros 300
// times, all at the same place: each inflates alone, together past the cap.
function overlapping_bomb() {
    const one = fflate.zipSync({ "xl/worksheets/sheet1.xml": new Uint8Array(1 << 20) });
    const v = new DataView(one.buffer);
    const end = one.length - 22;
    const central = v.getUint32(end + 16, true);
    const entry = one.slice(central, end);
    const copies = 300;
    const out = new Uint8Array(central + copies * entry.length + 22);
    out.set(one.subarray(0, central));
    for (let k = 0; k < copies; ++k) out.set(entry, central + k * entry.length);
    out.set(one.subarray(end), central + copies * entry.length);
    const ov = new DataView(out.buffer);
    const e = out.length - 22;
    ov.setUint16(e + 8, copies, true);
    ov.setUint16(e + 10, copies, true);
    ov.setUint32(e + 12, copies * entry.length, true);
    return out;
}

test("read_workbook refuses a file that is no readable spreadsheet, in words that name it", () => {
    const good = xlsx({ sheets: [{ name: "S", xml: '<row r="1"><c r="A1"><v>1</v></c></row>' }] });
    const sheet_part = (xml) => xlsx({ sheets: [{ name: "S", xml }] });
    const deep = "<row r=\"1\"><c r=\"A1\"><is>" + "<r>".repeat(300) + "</r>".repeat(300) + "</is></c></row>";
    const wide = `<table:table-row table:number-rows-repeated="100000">${float("1", ' table:number-columns-repeated="100"')}</table:table-row>`;
    const cases = [
        // [bytes, name, reason, words]
        [good.slice(0, good.length - 30), "grades.xlsx", "damaged", /^grades\.xlsx cannot be read: it is damaged or incomplete/],
        [good.map((b, i) => (i > 40 && i < 200 ? b ^ 0x55 : b)), "grades.xlsx", "damaged", /damaged/],
        [sheet_part('<!DOCTYPE x [<!ENTITY a "aaaa">]><worksheet/>'), "g.xlsx", "damaged", /document type declaration/],
        [sheet_part(`<worksheet ${main}><sheetData><row></sheetData></worksheet>`), "g.xlsx", "damaged", /xl\/worksheets\/sheet1\.xml/],
        [sheet_part(`<worksheet ${main}><sheetData>&bogus;</sheetData></worksheet>`), "g.xlsx", "damaged", /entity/],
        [sheet_part(`<worksheet ${main} a="1" a="2"/>`), "g.xlsx", "damaged", /twice/],
        [sheet_part(`<worksheet ${main}/><worksheet ${main}/>`), "g.xlsx", "damaged", /second root/],
        [sheet_part(`<worksheet ${main}><sheetData><row r="1"><c r="A1" t="s"><v>4</v></c></row></sheetData></worksheet>`), "g.xlsx", "damaged", /shared string/],
        [fflate.zipSync({ "[Content_Types].xml": enc("<Types/>"), "xl/styles.xml": enc("<x/>") }), "g.xlsx", "damaged", /workbook part/],
        [fflate.zipSync({ "[Content_Types].xml": enc("<Types/>"), "_rels/.rels": enc('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
            `<Relationship Id="rId1" Type="${rel_type}officeDocument" Target="word/document.xml"/></Relationships>`),
                           "word/document.xml": enc('<w:document xmlns:w="urn:w"/>') }), "letter.xlsx", "not-spreadsheet", /^letter\.xlsx is not a spreadsheet: it is a Word document/],
        [fflate.zipSync({ "photo.jpg": new Uint8Array(10), "notes.txt": enc("hi") }), "class.zip", "not-spreadsheet", /zip archive/],
        [xlsx({ sheets: [{ name: "Chart", type: "chartsheet", xml: "<chartsheet/>" }] }), "chart.xlsx", "not-spreadsheet", /no sheet of cells/],
        [fflate.zipSync({ mimetype: enc("application/vnd.oasis.opendocument.text"), "content.xml": enc("<x/>") }), "g.ods", "not-spreadsheet", /OpenDocument file of another kind \(text\)/],
        [enc("Name,Midterm\nAnn,50\n"), "grades.xls", "not-spreadsheet", /neither an \.xlsx, an \.ods nor an \.xls/],
        [ole(["EncryptionInfo", "EncryptedPackage", "\u0006DataSpaces"]), "grades.xlsx", "encrypted",
         /^grades\.xlsx is encrypted: open it in your spreadsheet program, remove its password, save it and choose it again\.$/],
        [ods([{ name: "S", rows: tr(str("a")) }], { "META-INF/manifest.xml": enc('<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">' +
            '<manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>') }),
         "grades.ods", "encrypted", /encrypted/],
        [ole(["Workbook", "\u0005SummaryInformation"]), "old.xls", "xls", /^old\.xls is an Excel 97-2003 workbook \(\.xls\).*save it as \.xlsx or \.ods/],
        [ole(["WordDocument"]), "grades.xls", "not-spreadsheet", /Word document/],
        [ole(["Workbook"]).slice(0, 700), "old.xls", "damaged", /compound file/],
        [overlapping_bomb(), "bomb.xlsx", "too-large", /^bomb\.xlsx is too large to read here: its parts inflate to more than 256 MiB/],
        [sheet_part(deep), "deep.xlsx", "too-large", /nest/],
        [ods([{ name: "S", rows: wide }]), "wide.ods", "too-large", /its sheet S holds more than 5,000,000 cells/],
        [sheet_part('<row r="2000000"><c r="A2000000"><v>1</v></c></row>'), "long.xlsx", "too-large", /more than 1,048,576 rows/],
        [sheet_part('<row r="1"><c r="XFD1"><v>1</v></c></row><row r="400"><c r="A400"><v>1</v></c></row>'), "vast.xlsx", "too-large", /400 rows of 16,384 columns/],
    ];
    for (const [bytes, name, reason, words] of cases) {
        const got = refusal(bytes, name);
        assert.ok(got !== null, name + ": read");
        assert.strictEqual(got[0], reason, got[1]);
        assert.match(got[1], words);
        // Words for a teacher: no escaped bytes, no part of the file's bytes.
        assert.doesNotMatch(got[1], /\\x|\\u|[\u0000-\u001f]/, got[1]);
    }
});

test("workbook_kind knows a spreadsheet file by its name, or by its bytes when renamed", () => {
    const book = xlsx({ sheets: [{ name: "S", xml: "" }] });
    const open_document = ods([{ name: "S", rows: "" }]);
    const docx = fflate.zipSync({ "[Content_Types].xml": enc("<Types/>"), "word/document.xml": enc("<w/>") });
    const cases = [
        ["grades.xlsx", null, "xlsx"], ["GRADES.XLSM", null, "xlsx"], ["a.b.ods", null, "ods"], ["old.Xls", null, "xls"],
        ["grades.csv", enc("a,b\n"), null], ["grades.txt", null, null], ["", null, null],
        ["download", book, "xlsx"], ["download", open_document, "ods"], ["download", ole(["Workbook"]), "xls"],
        ["download", docx, null], ["download", enc("PK but not a zip"), null], ["download.csv", book, "xlsx"],
        // Only the start of a file: its first members' local headers, which
        // LibreOffice writes with their sizes after their data.
        ["download", book.slice(0, 600), "xlsx"], ["download", open_document.slice(0, 100), "ods"],
        ["download", fixture("exams.xlsx").slice(0, 4096), "xlsx"], ["download", fixture("plain.ods").slice(0, 4096), "ods"],
        ["download", fixture("roster-gnumeric.xlsx").slice(0, 4096), "xlsx"],
    ];
    for (const [name, bytes, kind] of cases) assert.strictEqual(workbook.workbook_kind(name, bytes), kind, name);
});


test("read_workbook reads what LibreOffice and gnumeric write: each kind of cell, formats, merged cells", () => {
    const want = [
        ["text", "Ann Lee", ""], ["integer", "42", ""], ["decimal", "50.25", ""], ["percent", "0.85", ""],
        ["currency", "12.5", ""], ["custom", "7.5", ""], ["date", "2026-09-14", ""],
        ["date and time", "2026-09-14 08:30", ""], ["time", "08:30", ""], ["boolean", "TRUE", "FALSE"],
        ["formula", "84", ""], ["text formula", "ab", ""], ["error", "#DIV/0!", ""], ["merged", "first", ""],
        ["large", "1e+21", ""], ["small", "0.1", ""],
    ];
    const kinds = ["ss", "sn", "sn", "sn", "sn", "sn", "sd", "sd", "sd", "sbb", "sn", "ss", "se", "ss", "sn", "sn"];
    for (const name of ["cells.xlsx", "cells.ods", "cells-gnumeric.ods", "cells-gnumeric.xlsx"]) {
        const got = sheets_of(fixture(name), name);
        // The sheet hidden between the two is left out; gnumeric's .xlsx
        // does not keep it hidden.
        assert.deepStrictEqual(got.map((s) => s.name),
                               name === "cells-gnumeric.xlsx" ? ["Kinds", "Hidden", "Second"] : ["Kinds", "Second"], name);
        // LibreOffice stores a boolean in .ods as the number 1 or 0 it is.
        const lo_ods = name === "cells.ods";
        const rows = want.map((r, i) => (lo_ods && i === 9 ? ["boolean", "1", "0"] : r));
        assert.deepStrictEqual(got[0].sheet.rows, rows, name);
        assert.deepStrictEqual(got[0].sheet.kinds.map((k) => k.join("")),
                               kinds.map((k, i) => (lo_ods && i === 9 ? "snn" : k)), name);
        assert.deepStrictEqual(got[got.length - 1].sheet.rows, [["", ""], ["", "B2"]], name);
    }
});

test("read_workbook reads each gradebook of tests/sheets/ as its grades were written", () => {
    const expected = JSON.parse(fs.readFileSync(path.join(sheets_dir, "expected.json"), "utf8"));
    const shapes = JSON.parse(fs.readFileSync(path.join(sheets_dir, "sheets.json"), "utf8"));
    const books = Object.keys(expected).filter((name) => /\.(xlsx|ods)$/.test(name));
    assert.ok(books.length >= 20, "gradebooks: " + books.length);
    for (const name of books) {
        const shape = shapes[expected[name].shape];
        const got = sheets_of(fixture(name), name)[0].sheet;
        if (shape.rows === null) {
            // The 10,000 students: each row is the name and the grades of a line of the class file.
            const lines = got.rows.slice(1).map((row) => row.join(" ").replace(/^(\D+ \d+) /, (n) => n.replace(/ /g, "_").slice(0, -1) + " ") + "\n");
            assert.strictEqual(lines.join(""), shape.class, name);
            continue;
        }
        const width = Math.max(...shape.rows.map((r) => r.length));
        assert.strictEqual(got.rows.length, shape.rows.length, name + ": rows");
        shape.rows.forEach((row, r) => {
            for (let c = 0; c < width; ++c) {
                const text = c < row.length ? row[c] : "";
                if (text === null) continue;
                const kind = c < row.length ? shape.kinds[r][c].replace("-", "") : "";
                assert.deepStrictEqual([got.rows[r][c] || "", got.kinds[r][c] || ""], [text, kind], `${name}: row ${r + 1}, column ${c + 1}`);
            }
        });
    }
    const refused = JSON.parse(fs.readFileSync(path.join(sheets_dir, "refused.json"), "utf8"));
    for (const [name, reason] of Object.entries(refused)) assert.strictEqual(refusal(fixture(name), name)[0], reason, name);
});

test("read_workbook reads as it promises, or refuses in words, every file made by damaging a real one", () => {
    // A fixed sequence of pseudo-random numbers, so that a failure can be had again.
    let seed = 12345;
    const random = (n) => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed % n;
    };
    const reasons = new Set(["damaged", "encrypted", "not-spreadsheet", "xls", "too-large"]);
    const kinds = new Set(["n", "s", "d", "b", "e", ""]);
    const marks = ["<", ">", "&", '"', "'", "/", "=", " ", "<!DOCTYPE", "]]>", "&#0;", "&#x110000;", "xmlns:a=''", "r=\"ZZZ9\"", "t=\"s\"", "9".repeat(12)];
    for (const name of ["plain.xlsx", "roster.ods", "cells-gnumeric.xlsx", "terms.ods"]) {
        const bytes = fixture(name);
        const parts = fflate.unzipSync(bytes);
        const xml = Object.keys(parts).filter((p) => /(sheet1|content|workbook|sharedStrings|styles)\.xml$/.test(p));
        for (let k = 0; k < 60; ++k) {
            let damaged;
            if (k % 3 === 0) {
                // The zip's own bytes.
                damaged = bytes.slice();
                for (let j = 0; j < 1 + random(8); ++j) damaged[random(damaged.length)] = random(256);
            } else {
                // A part's XML, zipped again whole.
                const part = xml[random(xml.length)];
                const text = new TextDecoder().decode(parts[part]);
                const at = random(text.length);
                const cut = random(3) === 0 ? random(40) : 0;
                const copy = { ...parts };
                copy[part] = enc(text.slice(0, at) + marks[random(marks.length)] + text.slice(at + cut));
                damaged = fflate.zipSync(copy);
            }
            try {
                // What reads is a sheet as the interface promises it.
                for (const { name: title, sheet } of read(damaged, name).sheets) {
                    assert.strictEqual(typeof title, "string");
                    assert.strictEqual(sheet.kinds.length, sheet.rows.length);
                    const width = sheet.rows.length > 0 ? sheet.rows[0].length : 0;
                    sheet.rows.forEach((row, r) => {
                        assert.ok(row.length === width && sheet.kinds[r].length === width, `${name}, damage ${k}: row ${r + 1}`);
                        row.forEach((text, c) => {
                            const kind = sheet.kinds[r][c];
                            assert.ok(typeof text === "string" && kinds.has(kind) && (kind === "") === (text === ""),
                                      `${name}, damage ${k}: row ${r + 1}, column ${c + 1}`);
                        });
                    });
                    if (sheet.rows.length > 0) {
                        assert.ok(sheet.kinds[sheet.rows.length - 1].some((kind) => kind !== ""), `${name}, damage ${k}: a trailing blank row`);
                        assert.ok(sheet.kinds.some((row) => row[width - 1] !== ""), `${name}, damage ${k}: a trailing blank column`);
                    }
                }
            } catch (e) {
                if (e instanceof assert.AssertionError) throw e;
                assert.ok(reasons.has(e.reason), `${name}, damage ${k}: ${e.stack}`);
                assert.match(e.words, new RegExp("^" + name.replace(".", "\\.") + " "), `${name}, damage ${k}`);
            }
        }
    }
});

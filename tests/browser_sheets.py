# SPDX-License-Identifier: MIT
# The import view in a browser, for tests/browser_test.py: spreadsheets'
# exports chosen straight into the view (or offered it after a run, as a
# .txt is), each with the choices made in it, the class file it gives and
# the report made of that; the sheets of tests/sheets/, each chosen with no
# choice changed, that must give the report their grades give; and the
# view's own ways: every row in reach, a sheet too large or decoded to
# nothing refused in words, a sheet of headings alone, and its layout on a
# wide screen and a phone.
import json
import os
import re
import subprocess

from browsers import Chromium, wait_for_end

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHEETS = os.path.join(HERE, "sheets")

# The largest sheet the view reads (web/import_view.js says so too).
LARGEST_SHEET = 8 * 1024 ** 2

# Spreadsheets' exports, each read by the import view: its file's name and
# bytes, the choices made in the view ({id: value} for the selects, and
# the rows whose box must end cleared) and the class file it must give,
# or None for a class file, which is run as one, with no view and no
# offer. A .csv or .tsv opens the view at once; any other file is offered
# it where its run stops at its first record.
EXPORTS = {
    "libreoffice": ("grades.csv",
                    b'"Name","Midterm","Final","HW1","HW2","HW3"\n"Lee, Ann",50,60,70,80,90\n'
                    b'"Ray, Bo",40,50,60,55,45\n"Cid",90,80,70,85,75\n', {}, [],
                    b"Lee,_Ann 50 60 70 80 90\nRay,_Bo 40 50 60 55 45\nCid 90 80 70 85 75\n"),
    "excel": ("grades.csv",
              b"\xef\xbb\xbfName;Midterm;Final;HW1;HW2\r\nAnn Lee;50,5;60;70,25;80\r\nBob;40;50;40;55\r\n"
              b"Cy;30,75;45;20;10\r\n", {}, [],
              b"Ann_Lee 50.5 60 70.25 80\nBob 40 50 40 55\nCy 30.75 45 20 10\n"),
    "google": ("grades.tsv", b"Name\tMidterm\tFinal\tHomework 1\tHomework 2\r\nAnn\t50\t60\t70\t80\r\n"
               b"Bob\t40\t50\t60\t55", {}, [], b"Ann 50 60 70 80\nBob 40 50 60 55\n"),
    "gradebook": ("gradebook.csv",
                  b"Student ID,First Name,Last Name,Email,Section,Midterm Exam,Final Exam,HW 1,HW 2,HW 3\n"
                  b"Points Possible,,,,,100,100,10,10,10\n"
                  b"1001,Ann,Lee,ann@school.example,A,50,60,7,8,9\n1002,Bo,Ray,bo@school.example,B,40,50,6,5,4\n",
                  {}, [], b"Ann_Lee 50 60 7 8 9\nBo_Ray 40 50 6 5 4\n"),
    "blanks": ("blanks.csv", b"Name,Mid,Final,HW1,HW2\nAnn,,60,70,80\nBob,40,50,,55\nCid,30,40,50,60\n",
               {}, [], b"Bob 40 50 55\nCid 30 40 50 60\n"),
    "blanks-as-zero": ("blanks.csv", b"Name,Mid,Final,HW1,HW2\nAnn,,60,70,80\nBob,40,50,,55\nCid,30,40,50,60\n",
                       {"blank-exam": "zero", "blank-homework": "zero"}, [],
                       b"Ann 0 60 70 80\nBob 40 50 0 55\nCid 30 40 50 60\n"),
    "not-a-number": ("absent.csv", b"Name,Mid,Final,HW1\nAnn,50,abs,70\nBob,40,50,60\n", {}, [],
                     b"Bob 40 50 60\n"),
    "not-a-number-as-zero": ("absent.csv", b"Name,Mid,Final,HW1\nAnn,50,abs,70\nBob,40,50,60\n",
                             {"not-number": "zero"}, [], b"Ann 50 0 70\nBob 40 50 60\n"),
    "not-a-number-out-of-the-homework": ("excused.csv", b"Name,Mid,Final,HW1,HW2\nAnn,50,60,EX,70\nBob,40,50,60,-\n",
                                         {"not-number": "homework"}, [], b"Ann 50 60 70\nBob 40 50 60\n"),
    "no-heading": ("grades.csv", b"Ann,50,60,70\nBob,40,50,60\n", {}, [], b"Ann 50 60 70\nBob 40 50 60\n"),
    "tabs-in-a-class-file": ("class.txt", b"Ann Lee\t50\t60\t70\nBo Ray\t40\t50\t60\n", {}, [],
                             b"Ann_Lee 50 60 70\nBo_Ray 40 50 60\n"),
    "tab-separated-txt": ("grades.txt", b"ID\tName\tMidterm\tFinal\tHW1\r\n7\tAnn\t50\t60\t70\r\n8\tBo\t40\t50\t60\r\n",
                          {}, [], b"Ann 50 60 70\nBo 40 50 60\n"),
    "class-file": ("students.txt", None, {}, [], None),
    "class-file-named-csv": ("students.csv", None, {}, [], None),
}

# Opens the import view: straight where args[0] is false, else by the offer
# beside the status; says whether the view opened, and whether the program
# ran before it.
OPEN_IMPORT = """
const wait = async (done, ms) => {
    for (let i = 0; i < ms / 20 && !done(); ++i) await new Promise((r) => setTimeout(r, 20));
    return done();
};
const view = document.getElementById("import");
const ran = document.getElementById("status").hasAttribute("data-exit-status");
if (args[0]) {
    const row = document.getElementById("import-offer-row");
    if (!await wait(() => !row.hidden, 2000)) return { open: false, ran };
    document.getElementById("import-offer").click();
}
return { open: await wait(() => !view.hidden && !view.hasAttribute("aria-busy"), 20000), ran };
"""

# The names of the files that open the view at once.
VIEW_NAMES = re.compile(r"\.(csv|tsv|xlsx|xlsm|xls|ods)$", re.I)

# The sheets the view offers where it offers a choice, and what the second
# of them holds; the first is shown again after.
SHEETS_SHOWN = """
const select = document.getElementById("sheet");
const names = document.getElementById("sheet-row").hidden ? [] : [...select.options].map((o) => o.textContent);
if (names.length < 2) return { names, second: "" };
select.value = "1";
select.dispatchEvent(new Event("change"));
const second = document.getElementById("class-summary").textContent;
select.value = "0";
select.dispatchEvent(new Event("change"));
return { names, second };
"""

# What of the import view shows, a moment after a run: the view, the offer.
SHOWN = """
await new Promise((r) => setTimeout(r, 300));
return ["import", "import-offer-row"].filter((id) => !document.getElementById(id).hidden);
"""

# Makes the choices args[0] ({id: value}) and clears the boxes of the rows
# args[1] where they are ticked; returns what the view says of the class
# file.
CHOOSE_AND_SAVE = """
for (const [id, value] of Object.entries(args[0])) {
    const select = document.getElementById(id);
    select.value = value;
    select.dispatchEvent(new Event("change"));
}
for (const row of args[1]) {
    const box = document.getElementById("row-" + row);
    if (box.checked) box.click();
}
return {
    summary: document.getElementById("class-summary").textContent,
    list: [...document.querySelectorAll("#import-list li")].map((li) => li.textContent),
};
"""

# Where the result of "Make the report" is: the element with the focus,
# and whether the status lies in the screen.
RESULT_IN_VIEW = """
const box = document.getElementById("status").getBoundingClientRect();
return { focused: document.activeElement && document.activeElement.id,
         in_view: box.top >= 0 && box.bottom <= innerHeight, box: [box.top, box.bottom, innerHeight, scrollY] };
"""


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def make_report(engine, native, class_file):
    """Runs the view's class file by its button; the problems with the
    report the page made, against the native program's of class_file."""
    if engine.script("return document.getElementById('make-report').disabled;"):
        return ["no class file to make the report of"], None
    engine.script("document.getElementById('make-report').click();")
    state = wait_for_end(engine, 60)
    report = engine.saved() if state and state["exit"] is not None else None
    done = subprocess.run([native + "/fails"], input=class_file, capture_output=True)
    problems = []
    if state is None or state["exit"] is None or int(state["exit"]) != done.returncode:
        problems.append("status %s, expected %d" % (state and state["exit"], done.returncode))
    if report != done.stdout:
        problems.append("report %r, expected %r" % (report, done.stdout))
    result = engine.script(RESULT_IN_VIEW)
    if result["focused"] != "status" or not result["in_view"]:
        problems.append("after Make the report, the focus on %r, the status %s" % (
            result["focused"], "in view" if result["in_view"] else "out of view %r" % result["box"]))
    return problems, report


def run_exports(engine, where, native, work, results, after=None):
    """Each export through the import view: the class file it gives, and the
    report the page makes of it, the native program's; after(name), if
    given, once the view is open. The Excel export's view is saved as a
    screenshot."""
    with open(os.path.join(ROOT, "examples", "students.txt"), "rb") as f:
        example = f.read()
    for name, (file_name, data, choices, cleared, want) in EXPORTS.items():
        what = "export %s from %s in %s" % (name, where, engine.name)
        path = write(os.path.join(work, "exports", name), file_name, example if data is None else data)
        offered = not VIEW_NAMES.search(file_name)
        engine.choose(path)
        if want is None:
            state = wait_for_end(engine, 60)
            shown = engine.script(SHOWN)
            problems = ["the page showed %s for a class file" % " and ".join(shown)] if shown else []
            saved = engine.saved() if state and state["exit"] is not None else None
            if saved != subprocess.run([native + "/fails"], input=example, capture_output=True).stdout:
                problems.append("the program's report was not made of it")
            results.check(what, problems, ": run as a class file, no import view, no offer")
            continue
        if offered:
            wait_for_end(engine, 60)
        opened = engine.script(OPEN_IMPORT, offered)
        if not opened["open"]:
            results.check(what, ["no import view" + (" offered" if offered else "")])
            continue
        view = engine.script(CHOOSE_AND_SAVE, choices, cleared)
        saved = engine.saved("save-class")
        if after is not None:
            after("the import view of " + name)
        if name == "excel" and where == "file":
            engine.script("document.getElementById('import').scrollIntoView();")
            engine.screenshot(os.path.join(work, "page-import-%s.png" % engine.name))
        problems, _ = make_report(engine, native, want)
        if not offered and opened["ran"]:
            problems.append("the program ran on the export before the import view opened")
        if saved != want:
            problems.append("class file %r, expected %r" % (saved, want))
        results.check(what, problems, ": %s %s" % (view["summary"], " ".join(view["list"])))


def run_sheets(engine, native, work, results, after=None):
    """Each file of tests/sheets/expected.json, chosen with no choice
    changed, and plain.xlsx renamed plain.txt, which is run and then
    offered the view: the report the page makes must be the one its grades
    give; a workbook of several sheets offers each, and its second gives
    its own students. Each file of tests/sheets/refused.json is refused in
    words, with its reason as data-page-error."""
    with open(os.path.join(SHEETS, "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)
    with open(os.path.join(SHEETS, "plain.xlsx"), "rb") as f:
        renamed = write(os.path.join(work, "renamed"), "plain.txt", f.read())
    paths = {name: os.path.join(SHEETS, name) for name in expected}
    paths["plain.xlsx renamed plain.txt"] = renamed
    expected["plain.xlsx renamed plain.txt"] = expected["plain.xlsx"]
    for name, want in expected.items():
        what = "sheet %s in %s" % (name, engine.name)
        engine.choose(paths[name])
        offered = not VIEW_NAMES.search(name)
        if offered:
            wait_for_end(engine, 60)
        opened = engine.script(OPEN_IMPORT, offered)
        if not opened["open"]:
            state = wait_for_end(engine, 1)
            results.check(what, ["no import view (%s)" % (state and state["words"])])
            continue
        view = engine.script(CHOOSE_AND_SAVE, {}, [])
        if after is not None:
            after("the import view of " + name)
        sheets = engine.script(SHEETS_SHOWN)
        if want["students"] == 0:
            # Headings alone: nothing to run, and the view says why.
            problems = [] if "headings but no students" in view["summary"] else [
                "the view says %r, not that it holds headings alone" % view["summary"]]
            if not engine.script("return document.getElementById('make-report').disabled;"):
                problems.append("Make the report can be pressed")
        else:
            problems, report = make_report(engine, native, engine.saved("save-class"))
            if report is not None and report.decode("utf-8", "replace") != want["report"]:
                problems.append("report %r, expected %r" % (report, want["report"]))
            if not view["summary"].startswith("{:,} student".format(want["students"])):
                problems.append("the view says %r, expected %d students" % (view["summary"], want["students"]))
        if (len(sheets["names"]) > 1) != (want["shape"] == "terms"):
            problems.append("the sheets offered: %s" % sheets["names"])
        if len(sheets["names"]) > 1 and not sheets["second"].startswith("5 students"):
            problems.append("the second sheet gives %r, expected 5 students" % sheets["second"])
        results.check(what, problems, ": %s%s" % (view["summary"], " (sheets %s)" % ", ".join(sheets["names"])
                                                   if len(sheets["names"]) > 1 else ""))
    with open(os.path.join(SHEETS, "refused.json"), encoding="utf-8") as f:
        refused = json.load(f)
    for name, reason in refused.items():
        engine.choose(os.path.join(SHEETS, name))
        state = wait_for_end(engine, 20)
        problems = []
        if state is None or state["error"] != reason or state["exit"] is not None:
            problems.append("the page said %r" % ((state and (state["error"], state["words"])),))
        elif engine.script("return !document.getElementById('import').hidden;"):
            problems.append("the import view is open")
        results.check("sheet %s in %s" % (name, engine.name), problems,
                      ": refused (%s), \"%s\"" % (reason, (state or {}).get("words")))


def wide_sheet():
    """A gradebook's export of 250 students and 30 columns, and the class
    file it gives with every proposal kept but row 250's box cleared."""
    first = ["Ann", "Bo", "Carol", "Dev", "Eli", "Fatima", "Gus", "Hana", "Ivo", "Jun", "Kai"]
    last = ["Lee", "Ray", "Okafor", "Silva", "Novak", "Haddad", "Berg", "Mori", "Quinn", "Diaz", "Petit",
            "Kowalski", "Nguyen"]
    homework = ["HW %d" % i for i in range(1, 25)]
    rows = [["Student ID", "First Name", "Last Name", "Email", "Midterm", "Final Exam"] + homework]
    lines = []
    for i in range(1, 251):
        grades = [str((i * 7 + k * 13) % 101) for k in range(26)]
        name = (first[i % len(first)], last[i % len(last)])
        rows.append([str(1000 + i)] + list(name) + ["s%d@school.example" % i] + grades)
        if i != 249:
            lines.append(" ".join(["%s_%s" % name] + grades))
    text = "".join(",".join(row) + "\r\n" for row in rows)
    return text.encode(), "".join(line + "\n" for line in lines).encode()


# The view of the wide sheet: what it says and where its parts lie; then
# the rows' pages gone through to the last, row 250's box cleared there,
# and that box reached again from the first page by the list of rows left
# out.
VIEW = """
const $ = (id) => document.getElementById(id);
const box = (e) => e.getBoundingClientRect();
const choices = [...document.querySelectorAll("#import .choices:not([hidden]) select")].map((s) => {
    const label = box(document.querySelector("label[for='" + s.id + "']"));
    const select = box(s);
    const part = box(s.parentElement);
    return { id: s.id, under: select.top >= label.bottom - 1 && Math.abs(select.left - label.left) < 2,
             full: select.width >= part.width - 2 };
});
const sheet = $("sheet-box");
const seen = {
    columns: $("sheet-columns").textContent,
    sheet_width: box(sheet).width,
    more_right: sheet.scrollWidth > sheet.clientWidth,
    page_wide: document.documentElement.scrollWidth > innerWidth,
    choices,
    class_lines: $("class-text").textContent.split("\\n").length,
    class_one_line: Math.round(box($("class-text")).height) <=
        Math.ceil($("class-text").textContent.split("\\n").length * parseFloat(getComputedStyle($("class-text")).lineHeight) +
                  parseFloat(getComputedStyle($("class-text")).paddingTop) * 2 + 2),
    first_rows: [$("row-2") !== null, $("row-101") !== null, $("row-102") === null],
};
const pages = [$("sheet-rows").textContent];
while (!$("rows-next").disabled && pages.length < 10) {
    $("rows-next").click();
    pages.push($("sheet-rows").textContent);
}
seen.pages = pages;
seen.last_row = $("row-251") !== null;
if ($("row-250") !== null) $("row-250").click();
// Back to the first page, then to row 250 by its number in the list.
while (!$("rows-previous").disabled) $("rows-previous").click();
const to = [...document.querySelectorAll("#import-list button.to-row")].find((b) => b.dataset.row === "250");
if (to) to.click();
seen.reached = document.activeElement !== null && document.activeElement.id === "row-250";
return seen;
"""


# What the view says of a sheet with no student, whether "Make the report"
# is disabled, and whether it looks as a plain button does.
NOTHING_TO_RUN = """
const button = document.getElementById("make-report");
const look = (b) => { const s = getComputedStyle(b); return [s.color, s.borderStyle].join(" "); };
const plain = button.parentElement.appendChild(document.createElement("button"));
const same_look = look(button) === look(plain);
plain.remove();
return { summary: document.getElementById("class-summary").textContent, disabled: button.disabled, same_look };
"""


def check_view(engine, url, native, work, results, axe=None):
    """The view's own ways, at url: a wide, long sheet with
    every row in reach and its columns said, a sheet of headings alone, a
    sheet too large, and one that decodes to nothing, each said in words.
    In Chromium, also the layout at 1280 and 375 pixels (with a screenshot
    at each) and how a disabled button looks; axe, where given, in the
    view."""
    folder = os.path.join(work, "view")
    wide, wide_class = wide_sheet()
    path = write(folder, "gradebook.csv", wide)
    sizes = ((1280, 900, "wide"), (375, 667, "phone")) if isinstance(engine, Chromium) else ((None, None, ""),)
    for width, height, label in sizes:
        if width is not None:
            engine.size(width, height)
        engine.open(url)
        engine.choose(path)
        opened = engine.script(OPEN_IMPORT, False)
        what = "%s: the view of a sheet of 250 rows and 30 columns%s" % (engine.name, " at %d pixels" % width if width else "")
        if not opened["open"]:
            results.check(what, ["no import view"])
            continue
        if label:
            engine.script("document.getElementById('import').scrollIntoView();")
            engine.screenshot(os.path.join(work, "page-import-%s.png" % label))
        if axe is not None and label != "phone":
            axe("the view of a wide sheet")
        seen = engine.script(VIEW)
        engine.script(CHOOSE_AND_SAVE, {}, [])
        saved = engine.saved("save-class")
        problems = []
        if not seen["columns"].startswith("30 columns") or (seen["more_right"] != ("scroll" in seen["columns"])):
            problems.append("the columns are said as %r, more to the right: %s" % (seen["columns"], seen["more_right"]))
        if not seen["more_right"]:
            problems.append("all 30 columns fit in %d pixels" % seen["sheet_width"])
        if width == 1280 and seen["sheet_width"] < 1200:
            problems.append("the table keeps to %d pixels of 1280" % seen["sheet_width"])
        if seen["page_wide"]:
            problems.append("the page is wider than the screen")
        if width == 375:
            cramped = [c["id"] for c in seen["choices"] if not (c["under"] and c["full"])]
            if cramped:
                problems.append("choices beside their labels or narrower than the screen: %s" % cramped)
        if seen["first_rows"] != [True, True, True]:
            problems.append("the first page's boxes: %s" % seen["first_rows"])
        if seen["pages"][-1] != "Rows 202 to 251 of the sheet's 251 rows." or not seen["last_row"]:
            problems.append("the rows' pages end at %r" % seen["pages"][-1:])
        if not seen["reached"]:
            problems.append("row 250's number in the list does not lead to its box")
        if seen["class_lines"] != 250:
            problems.append("the class file shows %d lines of 250" % seen["class_lines"])
        if not seen["class_one_line"]:
            problems.append("class-file lines wrap")
        if saved != wide_class:
            problems.append("the class file with row 250 cleared is not the sheet's")
        results.check(what, problems, ": %s; %s" % (seen["columns"], " ".join(seen["pages"])))
    if isinstance(engine, Chromium):
        engine.size(1280, 900)

    # Sheets with no student: each says why in words, and its button is
    # disabled and looks so.
    for name, file_name, data, words in (("of headings alone", "headings.csv", b"Name,Midterm,Final,HW1,HW2\r\n",
                                          "The sheet holds headings but no students"),
                                         ("with nothing in it", "blank.csv", b"\r\n,,\r\n",
                                          "The sheet is empty")):
        engine.open(url)
        engine.choose(write(folder, file_name, data))
        opened = engine.script(OPEN_IMPORT, False)
        said = engine.script(NOTHING_TO_RUN)
        problems = [] if opened["open"] else ["no import view"]
        if not said["summary"].startswith(words):
            problems.append("the view says %r" % said["summary"])
        if not said["disabled"]:
            problems.append("Make the report can be pressed")
        if said["same_look"]:
            problems.append("the disabled button's text and border look as an enabled button's")
        results.check("%s: a sheet %s" % (engine.name, name), problems, ": \"%s\"" % said["summary"])

    # A cell of 100,000 bytes is shown cut, with its length, in the table
    # and in the class file; the saved class file holds it whole.
    long_name = "A" * 100000
    engine.open(url)
    engine.choose(write(folder, "long.csv", ("Name,Mid,Final,HW1\n%s,50,60,70\nBob,40,50,60\n" % long_name).encode()))
    opened = engine.script(OPEN_IMPORT, False)
    shown = engine.script("""
        const cell = document.querySelector("#sheet-table tbody td");
        return { cell: cell ? cell.textContent : "", line: document.getElementById("class-text").textContent.split("\\n")[0] };""")
    saved = engine.saved("save-class") if opened["open"] else b""
    problems = [] if opened["open"] else ["no import view"]
    cut = "... (100,000 bytes)"
    if not (shown["cell"].endswith(cut) and len(shown["cell"]) < 300):
        problems.append("the cell is shown as %d characters ending %r" % (len(shown["cell"]), shown["cell"][-30:]))
    if not (shown["line"].endswith("... (100,009 bytes)") and len(shown["line"]) < 300):
        problems.append("the class file's line is shown as %d characters" % len(shown["line"]))
    if saved != ("%s 50 60 70\nBob 40 50 60\n" % long_name).encode():
        problems.append("the saved class file is not whole")
    results.check("%s: a cell of 100,000 bytes" % engine.name, problems, ": shown cut, saved whole")

    refusals = (
        ("too large", "big.csv", None, "too-large", "big.csv holds 8,388,609 bytes: the page reads sheets of up to 8 MiB"),
        ("decoded to nothing", "grades.csv", "failsSheet.sheet_text = () => ({ text: '', encoding: 'utf-8' });",
         "unreadable", "grades.csv gave no text"),
    )
    for name, file_name, script, reason, words in refusals:
        engine.open(url)
        if script is None:
            path = os.path.join(folder, file_name)
            with open(path, "wb") as f:
                f.truncate(LARGEST_SHEET + 1)
        else:
            engine.script(script)
            path = write(folder, file_name, b"Name,Mid,Final,HW1\nAnn,50,60,70\n")
        engine.choose(path)
        state = wait_for_end(engine, 20)
        problems = []
        if state is None or state["error"] != reason or not state["words"].startswith(words):
            problems.append("the page said %r" % ((state and (state["error"], state["words"])),))
        elif engine.script("return !document.getElementById('import').hidden;"):
            problems.append("the import view is open")
        results.check("%s: a sheet %s" % (engine.name, name), problems, ": \"%s\"" % (state or {}).get("words"))

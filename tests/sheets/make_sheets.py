#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the gradebooks of tests/sheets/ as office programs make them.

Each gradebook shape is written with openpyxl as .xlsx; LibreOffice (headless
--convert-to) and gnumeric (ssconvert) make the other files from it: their
.xlsx (LibreOffice's with the formulas' results stored, which openpyxl does
not write), .ods (one with a password, through LibreOffice's UNO bridge),
.xls and exports (comma; semicolon with decimal commas, from a German
LibreOffice; Windows-1252; tab-separated as .csv and as .txt). The grades are known here, so the report each file's grades give is
too: the class file of its students (the rows that are no student left
out, and the students whose grades the page's default choices leave out)
is run through the native program.

expected.json: by file name, the report, the number of students, the
  shape, and what the file holds.
sheets.json: by shape, the first sheet's cells as the page reads them (the
  text of each, null for a formula whose result is not known here exactly;
  the kind of each, "-" for empty and "?" for unknown; none for the 10,000
  students) and the class file.
refused.json: the files the page refuses, with the reason.
cells.*: no gradebook, a sheet of every kind of cell, for
  tests/workbook_test.js.

Usage: tests/sheets/make_sheets.py [NATIVE-BUILD-DIR]   (default build/)
Needs python3-openpyxl and python3-uno (Debian's /usr/bin/python3),
libreoffice-calc-nogui and gnumeric (tools/prerequisites install sheets). The content is the same
on every run; the files' own time stamps are not.
"""
import datetime
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import openpyxl
from openpyxl.styles import Font

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

FIRST = ["Ann", "Bob", "Kai", "Zoë", "José", "Mia", "Noah", "Léa", "Omar", "Ines", "Yuki", "Liam",
         "Sofía", "Jürgen", "Chloé", "Ravi", "Emma", "Finn", "Hana", "Luca", "Maya", "Tomás", "Aiko", "Nils"]
LAST = ["Lee", "O'Connor", "Müller", "García", "Dubois", "Smith", "Kowalski", "Nguyen", "Rossi", "Silva",
        "Tanaka", "Brown", "Haddad", "Novak", "Jensen", "Martin", "Costa", "Ibrahim", "Weber", "Kim"]


def grade(rng, low=30, high=100, halves=True):
    """A grade: an integer, or now and then one with a half."""
    g = rng.randint(low, high)
    return g + 0.5 if halves and g < high and rng.random() < 0.2 else g


class Formula(str):
    """A formula, with its result where it is known here exactly."""

    def __new__(cls, text, result=None):
        f = super().__new__(cls, text)
        f.result = result
        return f


def cell_text(v):
    """What tests/workbook_test.js wants of a cell: its value as text (a
    number as the shortest decimal that reads back to it) and its kind, or
    None for a formula whose result is not known here."""
    if isinstance(v, Formula):
        return None if v.result is None else cell_text(v.result)
    if v is None:
        return ["", ""]
    if isinstance(v, str):
        return [v, "s"]
    return [text_of(v) if float(v).is_integer() or abs(v) < 1e16 else repr(float(v)), "n"]


def text_of(g):
    """A grade as a class file holds it: 72, 72.5."""
    return str(int(g)) if float(g).is_integer() else repr(float(g))


class Book:
    """A gradebook: its sheets (each a name and rows of cells: a value, a
    formula "=...", or None) and the class file the first sheet gives."""

    def __init__(self, shape, about):
        self.shape = shape
        self.about = about
        self.sheets = []
        self.formats = {}  # (sheet, column letter) -> number format
        self.merges = []  # (sheet, range)
        self.hidden = set()  # the sheets hidden
        self.lines = []

    def student(self, name, midterm, final, homework):
        """A student the class file holds: homework's blanks left out."""
        hw = [text_of(h) for h in homework if h is not None]
        self.lines.append(" ".join([name.replace(" ", "_"), text_of(midterm), text_of(final)] + hw) + "\n")


def students(rng, n):
    """n distinct first and last names."""
    seen = set()
    out = []
    while len(out) < n:
        first, last = rng.choice(FIRST), rng.choice(LAST)
        # Past half of the pairs, names repeat.
        if (first, last) in seen and n <= len(FIRST) * len(LAST) // 2:
            continue
        seen.add((first, last))
        out.append((first, last))
    return out


def plain():
    """A plain sheet: Name, Midterm, Final, HW1..HW3; "42nd Street" after
    "Alice", a grade shown to one decimal, a percentage left out."""
    rng = random.Random(1)
    b = Book("plain", "Name, Midterm, Final, HW1-HW3, Percent; 12 students, \"42nd Street\" right after \"Alice\"")
    rows = [["Name", "Midterm", "Final", "HW1", "HW2", "HW3", "Percent"]]
    people = [("Alice", [45, 50, 40, 55, 42])] + [("42nd Street", [80, 85, 90, 70, 88])]
    for first, last in students(rng, 10):
        people.append((first + " " + last, [grade(rng) for _ in range(5)]))
    for name, (m, f, h1, h2, h3) in people:
        rows.append([name, m, f, h1, h2, h3, round((m + f + h1 + h2 + h3) / 500, 4)])
        b.student(name, m, f, [h1, h2, h3])
    b.sheets.append(("Grades", rows))
    b.formats[(0, "B")] = "0.0"
    b.formats[(0, "G")] = "0.0%"
    return b


def roster():
    """First and last name columns after an ID, with e-mail and section;
    homework cells "EX" and "-" (the student left out, as the page's
    defaults have it), a blank homework grade (left out of the homework) and
    a blank midterm (the student left out)."""
    rng = random.Random(2)
    b = Book("roster", "Student ID, Last Name, First Name, E-mail, Section, Midterm, Final Exam, HW 1-HW 4; "
             "\"EX\" and \"-\" in homework, blank homework and midterm cells; accented names")
    rows = [["Student ID", "Last Name", "First Name", "E-mail", "Section", "Midterm", "Final Exam",
             "HW 1", "HW 2", "HW 3", "HW 4"]]
    for k, (first, last) in enumerate(students(rng, 16)):
        m, f = grade(rng, 25), grade(rng, 25)
        hw = [grade(rng, 20) for _ in range(4)]
        if k == 3:
            hw[1] = "EX"
        if k == 7:
            hw[3] = "-"
        if k == 5:
            hw[2] = None
        if k == 9:
            m = None
        email = (first[0] + last).lower().replace("'", "") + "@school.example"
        rows.append([1001 + k, last, first, email, "A" if k % 2 else "B", m, f] + hw)
        if m is not None and all(not isinstance(h, str) for h in hw):
            b.student(last + "_" + first, m, f, hw)
    b.sheets.append(("Roster", rows))
    return b


def canvas():
    """A learning system's export: a points-possible row, a numeric "Last
    downloaded" column, "Assignment 1 (1201)", "Midterm Score", "Final Exam
    Score", and the course's own scores and letter grade."""
    rng = random.Random(3)
    b = Book("canvas", "Student, ID, SIS Login ID, Section, Last downloaded from this course (a number), "
             "Assignment 1-3 (1201..), Midterm Score, Final Exam Score, Current Score, Final Score, Final Grade; "
             "a Points Possible row")
    rows = [["Student", "ID", "SIS Login ID", "Section", "Last downloaded from this course",
             "Assignment 1 (1201)", "Assignment 2 (1202)", "Assignment 3 (1203)", "Midterm Score",
             "Final Exam Score", "Current Score", "Final Score", "Final Grade"],
            ["    Points Possible", None, None, None, None, 10, 10, 10, 100, 100,
             "(read only)", "(read only)", "(read only)"]]
    for k, (first, last) in enumerate(students(rng, 14)):
        hw = [grade(rng, 2, 10, False) for _ in range(3)]
        m, f = grade(rng, 30), grade(rng, 30)
        score = round(0.2 * m + 0.4 * f + 0.4 * 10 * sorted(hw)[1], 2)
        letter = "A" if score >= 90 else "B" if score >= 80 else "C" if score >= 70 else "D" if score >= 60 else "F"
        name = last + ", " + first
        rows.append([name, 5000 + k, (first + last).lower().replace("'", ""), "Section 01", 1767436800 + 60 * k]
                    + hw + [m, f, score, score, letter])
        b.student(name, m, f, hw)
    b.sheets.append(("Grades", rows))
    return b


def exams():
    """Exams by number: "Exam 1" and "Exam 2" (the midterm and the final),
    "Exam 2" a formula whose stored result is the grade; quizzes and labs
    the homework; an average column left out."""
    rng = random.Random(4)
    b = Book("exams", "Student Name, Exam 1, Exam 2 (a formula: written + oral), Quiz 1-2, Lab 1-2, Average "
             "(a formula); the formulas' stored results")
    rows = [["Student Name", "Exam 1", "Exam 2", "Quiz 1", "Quiz 2", "Lab 1", "Lab 2", "Average"]]
    for k, (first, last) in enumerate(students(rng, 12)):
        r = k + 2
        m = grade(rng)
        written, oral = rng.randint(20, 70), rng.randint(0, 30)
        hw = [grade(rng) for _ in range(4)]
        rows.append([first + " " + last, m, Formula("=%d+%d" % (written, oral), written + oral)] + hw
                    + [Formula("=AVERAGE(B%d:G%d)" % (r, r))])
        b.student(first + " " + last, m, written + oral, hw)
    b.sheets.append(("Exams", rows))
    return b


def language(shape, headings, seed, order):
    """Headings in another language; half grades, which the exports of a
    French or German spreadsheet write with a decimal comma."""
    rng = random.Random(seed)
    b = Book(shape, ", ".join(headings))
    rows = [headings]
    for first, last in students(rng, 12):
        m, f = grade(rng), grade(rng)
        hw = [grade(rng) for _ in range(len(headings) - 4)]
        a, c = (last, first) if order == "last" else (first, last)
        rows.append([a, c, m, f] + hw)
        b.student(a + "_" + c, m, f, hw)
    b.sheets.append(("Notes", rows))
    return b


def average():
    """200 students and, at the bottom, a class-average row of formulas."""
    rng = random.Random(5)
    b = Book("average", "Name, Midterm, Final, HW 1-4; 200 students, then a blank row and a \"Class average\" row "
             "of =AVERAGE() formulas")
    rows = [["Name", "Midterm", "Final", "HW 1", "HW 2", "HW 3", "HW 4"]]
    for first, last in students(rng, 200):
        g = [grade(rng, 35) for _ in range(6)]
        rows.append([first + " " + last] + g)
        b.student(first + " " + last, g[0], g[1], g[2:])
    rows.append([None] * 7)
    rows.append(["Class average"] + [Formula("=ROUND(AVERAGE(%s2:%s201),1)" % (c, c)) for c in "BCDEFG"])
    b.sheets.append(("Class", rows))
    return b


def headings():
    """A sheet of headings alone: no students."""
    b = Book("headings", "Name, Midterm, Final, HW1, HW2 and nothing else")
    b.sheets.append(("Sheet1", [["Name", "Midterm", "Final", "HW1", "HW2"]]))
    return b


def terms():
    """Several sheets: the fall term first (the one read), the spring term,
    and a sheet of notes."""
    rng = random.Random(6)
    b = Book("terms", "sheets Fall (Name, Midterm, Final, HW1-HW3; 10 students), Spring (5 others), Notes")
    fall = [["Name", "Midterm", "Final", "HW1", "HW2", "HW3"]]
    for first, last in students(rng, 10):
        g = [grade(rng) for _ in range(5)]
        fall.append([first + " " + last] + g)
        b.student(first + " " + last, g[0], g[1], g[2:])
    spring = [["Name", "Midterm", "Final", "HW1"]] + [[f + " " + l, 10, 10, 10] for f, l in students(rng, 5)]
    b.sheets += [("Fall", fall), ("Spring", spring), ("Notes", [["Grades are out of 100."]])]
    return b


def moodle():
    """A course site's export as Moodle writes it: first name and surname,
    an ID number and e-mail, "Quiz: Midterm (Real)", "Assignment: Final
    Exam (Real)", the course total, and the time of download at the end."""
    rng = random.Random(11)
    b = Book("moodle", "First name, Surname, ID number, Email address, Quiz: Midterm (Real), Assignment: Final Exam "
             "(Real), Assignment: Homework 1-3 (Real), Course total (Real), Last downloaded from this course")
    rows = [["First name", "Surname", "ID number", "Email address", "Quiz: Midterm (Real)",
             "Assignment: Final Exam (Real)", "Assignment: Homework 1 (Real)", "Assignment: Homework 2 (Real)",
             "Assignment: Homework 3 (Real)", "Course total (Real)", "Last downloaded from this course"]]
    for k, (first, last) in enumerate(students(rng, 12)):
        m, f = grade(rng), grade(rng)
        hw = [grade(rng) for _ in range(3)]
        total = round(0.2 * m + 0.4 * f + 0.4 * sorted(hw)[1], 2)
        rows.append([first, last, "S%04d" % (k + 1), (first + "." + last).lower().replace("'", "") + "@uni.example",
                     m, f] + hw + [total, 1767436800])
        b.student(first + "_" + last, m, f, hw)
    b.sheets.append(("Grades", rows))
    return b


def blackboard():
    """A learning system's export with its headings' points and ids:
    "Midterm [Total Pts: 100 Score] |2104", a username, the last access,
    and a weighted total."""
    rng = random.Random(12)
    heading = lambda what, k: "%s [Total Pts: 100 Score] |%d" % (what, 2104 + k)  # noqa: E731
    b = Book("blackboard", "Last Name, First Name, Username, Student ID, Last Access, Availability, "
             "Midterm/Final Exam/Homework 1-3 [Total Pts: 100 Score] |2104.., Weighted Total")
    rows = [["Last Name", "First Name", "Username", "Student ID", "Last Access", "Availability",
             heading("Midterm", 0), heading("Final Exam", 1), heading("Homework 1", 2), heading("Homework 2", 3),
             heading("Homework 3", 4), "Weighted Total [Total Pts: up to 100 Percentage] |2110"]]
    for k, (first, last) in enumerate(students(rng, 12)):
        m, f = grade(rng), grade(rng)
        hw = [grade(rng) for _ in range(3)]
        rows.append([last, first, (first[0] + last).lower().replace("'", ""), "7%05d" % k,
                     "2026-12-%02d %02d:%02d:00" % (1 + k, 8 + k % 10, 5 * k % 60), "Yes", m, f] + hw
                    + [round(0.2 * m + 0.4 * f + 0.4 * sorted(hw)[1], 2)])
        b.student(last + "_" + first, m, f, hw)
    b.sheets.append(("Grades", rows))
    return b


def tests_shape():
    """Tests by number and labs; a heading row again in the middle (two
    lists pasted together), a student who dropped with no grade at all,
    and a row of the maxima at the bottom."""
    rng = random.Random(13)
    b = Book("tests", "Name, Test 1, Test 2, Lab 1-3; the heading row again after 6 students, a row of blank "
             "grades, a Maximum row")
    heading = ["Name", "Test 1", "Test 2", "Lab 1", "Lab 2", "Lab 3"]
    rows = [heading]
    for k, (first, last) in enumerate(students(rng, 12)):
        if k == 6:
            rows.append(list(heading))
        if k == 9:
            rows.append([first + " " + last, None, None, None, None, None])
            continue
        g = [grade(rng) for _ in range(5)]
        rows.append([first + " " + last] + g)
        b.student(first + " " + last, g[0], g[1], g[2:])
    rows.append(["Maximum", 100, 100, 100, 100, 100])
    b.sheets.append(("Tests", rows))
    return b


def large():
    """10,000 students, for timing."""
    rng = random.Random(7)
    b = Book("large", "Name, Midterm, Final, HW 1-5; 10,000 students")
    rows = [["Name", "Midterm", "Final", "HW 1", "HW 2", "HW 3", "HW 4", "HW 5"]]
    for k, (first, last) in enumerate(students(rng, 10000)):
        g = [rng.randint(20, 100) for _ in range(7)]
        name = "%s %s %d" % (first, last, k + 1)
        rows.append([name] + g)
        b.student(name, g[0], g[1], g[2:])
    b.sheets.append(("Class", rows))
    return b


def cells():
    """No gradebook: a cell of each kind, number formats, a merged range, a
    hidden sheet between two others."""
    b = Book("cells", "")
    rows = [["text", "Ann Lee", None],
            ["integer", 42, None],
            ["decimal", 50.25, None],
            ["percent", 0.85, None],
            ["currency", 12.5, None],
            ["custom", 7.5, None],
            ["date", datetime.date(2026, 9, 14), None],
            ["date and time", datetime.datetime(2026, 9, 14, 8, 30), None],
            ["time", datetime.time(8, 30), None],
            ["boolean", True, False],
            ["formula", Formula("=B2*2"), None],
            ["text formula", Formula('="a"&"b"'), None],
            ["error", Formula("=1/0"), None],
            ["merged", "first", "covered"],
            ["large", 1e21, None],
            ["small", 0.1, None]]
    b.sheets += [("Kinds", rows), ("Hidden", [["not shown"]]), ("Second", [[None, None], [None, "B2"]])]
    b.hidden.add(1)
    for row, fmt in [(3, "0.0"), (4, "0%"), (5, '"€"#,##0.00'), (6, '0.0" pts"'), (7, "dd/mm/yyyy"),
                     (8, "yyyy-mm-dd hh:mm"), (9, "hh:mm")]:
        b.formats[(0, "B%d" % row)] = fmt
    b.merges.append((0, "B14:C14"))
    return b


def write_xlsx(book, path):
    wb = openpyxl.Workbook()
    wb.properties.creator = "fails tests"
    wb.properties.created = wb.properties.modified = datetime.datetime(2027, 1, 3)
    wb.remove(wb.active)
    for i, (title, rows) in enumerate(book.sheets):
        ws = wb.create_sheet(title)
        if i in book.hidden:
            ws.sheet_state = "hidden"
        for row in rows:
            ws.append(row)
        for cell in ws[1]:
            if isinstance(cell.value, str):
                cell.font = Font(bold=True)
        for (s, where), fmt in book.formats.items():
            if s != i:
                continue
            if where.isalpha():
                for cell in ws[where][1:]:
                    cell.number_format = fmt
            else:
                ws[where].number_format = fmt
        for s, where in book.merges:
            if s == i:
                ws.merge_cells(where)
    wb.save(path)


# LibreOffice's filter options for text: separator, quote, character set
# (76 UTF-8, 1 Windows-1252), first line.
CSV = "Text - txt - csv (StarCalc)"
LO_FORMS = {
    "lo.xlsx": ("xlsx", "Calc MS Excel 2007 XML", "en"),
    "lo.ods": ("ods", "calc8", "en"),
    "lo.xls": ("xls", "MS Excel 97", "en"),
    "comma.csv": ("csv", CSV + ":44,34,76,1", "en"),
    "semicolon.csv": ("csv", CSV + ":59,34,76,1", "de"),
    "1252.csv": ("csv", CSV + ":44,34,1,1", "en"),
    "tab.csv": ("csv", CSV + ":9,34,76,1", "en"),
    "tab.txt": ("txt", CSV + ":9,34,76,1", "en"),
}
GNUMERIC_FORMS = {
    "gnumeric.ods": "Gnumeric_OpenCalc:odf",
    "gnumeric.xlsx": "Gnumeric_Excel:xlsx2",
    "gnumeric.csv": "Gnumeric_stf:stf_csv",
}

# Each gradebook's files: the form's key (above, or "openpyxl.xlsx"), and
# the name it is committed as.
FILES = {
    "plain": ["openpyxl.xlsx", "lo.ods", "gnumeric.ods", "comma.csv", "tab.txt", "gnumeric.csv", "password.ods"],
    "roster": ["openpyxl.xlsx", "lo.ods", "1252.csv", "tab.csv", "gnumeric.xlsx"],
    "canvas": ["openpyxl.xlsx", "lo.ods", "comma.csv", "semicolon.csv"],
    "exams": ["lo.xlsx", "lo.ods", "gnumeric.ods", "comma.csv", "tab.txt", "lo.xls"],
    "french": ["openpyxl.xlsx", "lo.ods", "semicolon.csv", "1252.csv", "tab.txt"],
    "german": ["openpyxl.xlsx", "gnumeric.ods", "semicolon.csv"],
    "spanish": ["lo.xlsx", "semicolon.csv"],
    "average": ["lo.xlsx", "lo.ods", "comma.csv", "gnumeric.csv"],
    "headings": ["openpyxl.xlsx", "lo.ods", "comma.csv"],
    "terms": ["openpyxl.xlsx", "lo.ods", "gnumeric.ods", "gnumeric.xlsx"],
    "large": ["openpyxl.xlsx"],
    "moodle": ["openpyxl.xlsx", "lo.ods", "comma.csv"],
    "blackboard": ["openpyxl.xlsx", "tab.txt", "gnumeric.csv"],
    "tests": ["openpyxl.xlsx", "gnumeric.ods", "comma.csv"],
    "cells": ["lo.xlsx", "lo.ods", "gnumeric.ods", "gnumeric.xlsx"],
}


# The files the page refuses, and why.
REFUSED = {"lo.xls": "xls", "password.ods": "encrypted"}


def committed_name(shape, form):
    """plain.xlsx for openpyxl's or LibreOffice's own file, plain-tab.txt."""
    tag, ext = form.rsplit(".", 1)
    return shape + ("" if tag in ("openpyxl", "lo") else "-" + tag) + "." + ext


def profile(work, locale):
    """A LibreOffice profile of its own (another instance may run), in a locale."""
    path = os.path.join(work, "profile-" + locale)
    os.makedirs(os.path.join(path, "user"), exist_ok=True)
    tag = {"en": "en-US", "de": "de-DE"}[locale]
    with open(os.path.join(path, "user", "registrymodifications.xcu"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                '<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse">'
                '<value>%s</value></prop></item>\n</oor:items>\n' % tag)
    return "file://" + path


def with_password(work, source, out):
    """source saved by LibreOffice as an .ods with a password (through its
    UNO bridge: --convert-to sets none)."""
    import uno
    from com.sun.star.beans import PropertyValue

    def prop(name, value):
        p = PropertyValue()
        p.Name, p.Value = name, value
        return p

    pipe = "fails_sheets_%d" % os.getpid()
    office = subprocess.Popen(["soffice", "-env:UserInstallation=" + profile(work, "en"), "--headless",
                               "--invisible", "--norestore", "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(150):
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:  # not listening yet
                time.sleep(0.2)
        else:
            sys.exit("make_sheets: LibreOffice did not answer on its pipe")
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, (prop("Hidden", True),))
        doc.storeToURL(uno.systemPathToFileUrl(out), (prop("FilterName", "calc8"), prop("Password", "secret")))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:  # the bridge goes as LibreOffice ends
            pass
        office.wait(timeout=60)
    finally:
        if office.poll() is None:
            office.kill()


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.exit("make_sheets: %s failed:\n%s" % (command[0], result.stdout))


def main():
    native = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build")
    fails = os.path.join(native, "fails")
    if not os.access(fails, os.X_OK):
        sys.exit("make_sheets: no program at %s: make build first" % fails)
    books = [plain(), roster(), canvas(), exams(),
             language("french", ["Nom", "Prénom", "Partiel", "Examen final", "Devoir 1", "Devoir 2", "Devoir 3"], 8, "last"),
             language("german", ["Vorname", "Nachname", "Klausur 1", "Klausur 2", "Hausaufgabe 1", "Hausaufgabe 2"], 9, "first"),
             language("spanish", ["Apellido", "Nombre", "Parcial", "Examen final", "Tarea 1", "Tarea 2", "Tarea 3"], 10, "last"),
             average(), headings(), terms(), moodle(), blackboard(), tests_shape(), large(), cells()]
    work = tempfile.mkdtemp(prefix="make-sheets-")
    try:
        made = {}
        for book in books:
            src = os.path.join(work, "src", book.shape)
            os.makedirs(src)
            write_xlsx(book, os.path.join(src, book.shape + ".xlsx"))
            made[(book.shape, "openpyxl.xlsx")] = os.path.join(src, book.shape + ".xlsx")
        # LibreOffice's own .xlsx, whose formulas have their results stored,
        # is the source of every other file of a book with formulas.
        for form, (ext, filt, locale) in LO_FORMS.items():
            shapes = [b.shape for b in books if form in FILES[b.shape] or
                      (form == "lo.xlsx" and any(f.startswith("gnumeric") for f in FILES[b.shape]))]
            if not shapes:
                continue
            out = os.path.join(work, form)
            os.makedirs(out)
            run(["soffice", "-env:UserInstallation=" + profile(work, locale), "--headless",
                 "--convert-to", ext + ":" + filt, "--outdir", out]
                + [made[(s, "openpyxl.xlsx")] for s in shapes])
            for s in shapes:
                made[(s, form)] = os.path.join(out, s + "." + ext)
        for form, exporter in GNUMERIC_FORMS.items():
            for book in books:
                if form in FILES[book.shape]:
                    out = os.path.join(work, book.shape + "-" + form)
                    run(["ssconvert", "--export-type=" + exporter, made[(book.shape, "lo.xlsx")], out])
                    made[(book.shape, form)] = out
        made[("plain", "password.ods")] = os.path.join(work, "plain-password.ods")
        with_password(work, made[("plain", "openpyxl.xlsx")], made[("plain", "password.ods")])
        for name in os.listdir(HERE):
            if name.rsplit(".", 1)[-1] in ("xlsx", "ods", "xls", "csv", "txt"):
                os.remove(os.path.join(HERE, name))
        expected = {}
        refused = {}
        shapes = {}
        for book in books:
            text = "".join(book.lines)
            if book.shape != "cells":
                rows = [[cell_text(v) for v in row] for row in book.sheets[0][1]]
                shapes[book.shape] = {
                    "rows": None if book.shape == "large" else [[c and c[0] for c in row] for row in rows],
                    "kinds": None if book.shape == "large" else ["".join((c[1] or "-") if c else "?" for c in row) for row in rows],
                    "class": text,
                }
            report = subprocess.run([fails], input=text.encode(), stdout=subprocess.PIPE, check=False).stdout
            for form in FILES[book.shape]:
                name = committed_name(book.shape, form)
                shutil.copyfile(made[(book.shape, form)], os.path.join(HERE, name))
                if book.shape == "cells":
                    continue
                if form in REFUSED:
                    refused[name] = REFUSED[form]
                    continue
                expected[name] = {"report": report.decode(), "students": len(book.lines), "shape": book.shape,
                                  "holds": book.about}
        with open(os.path.join(HERE, "expected.json"), "w") as f:
            json.dump(dict(sorted(expected.items())), f, indent=1, ensure_ascii=False)
            f.write("\n")
        with open(os.path.join(HERE, "sheets.json"), "w") as f:
            json.dump(shapes, f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")
        with open(os.path.join(HERE, "refused.json"), "w") as f:
            json.dump(dict(sorted(refused.items())), f, indent=1)
            f.write("\n")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

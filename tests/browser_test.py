#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Opens the page in headless browsers of three engines (Chromium through
# chromium-driver; WebKit through WPEWebDriver and cog; Firefox through its
# own WebDriver BiDi), each from the page's folder (file://) and from a
# server on 127.0.0.1 that the test starts and stops; chooses class files
# and checks that the saved report is the native program's bytes, with its
# status, messages and status words, whichever of its two programs the
# engine runs (with SIMD128 where it can); checks the page's own failures
# (data-page-error), that it asked nothing of the network, and in Chromium
# that axe-core finds no violation in the light and the dark scheme, the
# way by keyboard alone, the layout on a wide screen and a phone, and print;
# and the class at a glance (browser_overview.py) in every engine.
# Saves screenshots in WORK-DIR.
# Usage: tests/browser_test.py PAGE-DIR NATIVE-BUILD-DIR WORK-DIR
#            [--engines chromium,webkit,firefox] [FILE...]
#   FILE: the class files to try, by name, "exports" for the
#         spreadsheets' exports and the sheets of tests/sheets/, "view"
#         for the import view's own checks, "faults" for the page's own
#         failures, its policy and the faults of tests/browser_faults.py,
#         or "policy" for the policy alone (all of them, and the rest, by
#         default)
import argparse
import functools
import http.server
import os
import shutil
import subprocess
import sys
import threading

# The engines' module is imported from the sources, leaving no cache there.
sys.dont_write_bytecode = True
from browsers import ENGINES, Chromium, wait_for_end  # noqa: E402
from browser_overview import Overview, check_views  # noqa: E402
from browser_faults import check_faults, check_policy  # noqa: E402
import browser_sheets  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The page takes class files up to this size (web/words.js says so too).
LARGEST = 2 * 1024 ** 3


def class_files(native):
    """The class files tried, by name: each a different edge, with the
    words the page's status must show for it."""
    def hard(students, seed):
        return subprocess.run([native + "/tests/fails_hard_class", str(students), str(seed)],
                              check=True, capture_output=True).stdout
    with open(os.path.join(ROOT, "examples", "students.txt"), "rb") as f:
        example = f.read()
    large = hard(300000, 7)
    return {
        "example": (example, "8 students failing"),
        "hard": (hard(100000, 2026), "71,618 students failing"),
        "crlf": (b"Carol 50 60 40 55 70\r\nAlice 90 80 70 85\r\nBob 40 50 60 55 45\r\n",
                 "2 students failing"),
        "bytes": (b"A\0b 10 10 10\n\x1aZed 40 40 40\n\xc3\xa9mile 30 30 30\n\xff\xfe 20 20 20\n",
                  "4 students failing"),
        "passing": (b"Alice 90 80 70 85\n", "No student failing"),
        "no-homework": (b"Ann 50 50 50\nDave 1 2\nEve 70 70\n", "No homework: line 2: Dave"),
        "unreadable": (b"Ann 50 50 50\nAnn Lee\t50\t60\t70\nCid 10 10 10\n",
                       "Stopped at line 2: a name cannot hold spaces (Ann_Lee)"),
        "not-a-number": (b"Ann 50 50 50\nBob 40 x 30\n",
                         "Stopped at line 2: Bob: its midterm or final grade is missing or not a number"),
        "headings": (b"Name Midterm Final HW1\nAnn 50 60 70\n",
                     "Stopped at line 1: it looks like a row of column headings"),
        "large": (large, "214,894 students failing"),
        # Run as parts, the last of which does not end well: run again as
        # one file, whose messages are the file's.
        "large-stopped": (large + b"Late 50\n",
                          "Stopped at line %d: Late: its midterm or final grade is missing or not a number"
                          % (large.count(b"\n") + 1)),
    }


# The files run as parts where the page's program reads as the file comes
# and the browser has two processors or more (their reports made one), and
# those run again as one after their parts.
RUN_AS_PARTS = {"large": True, "large-stopped": False}


# Failures outside the program, each made in the page: its
# data-page-error, the class file chosen (None for one past the largest),
# the script that makes the failure before it is chosen, and the start of
# the status words.
PAGE_FAILURES = {
    "too-large": ("too-large", None, None, "big.txt is larger than 2 GiB (2,147,483,649 bytes): "
                  "the page reads class files of up to 2 GiB"),
    "unreadable-file": ("unreadable", "gone.txt", """
        const slice = Blob.prototype.slice;
        Blob.prototype.slice = function (...a) {
            if (this.name !== "gone.txt") return slice.apply(this, a);
            return { arrayBuffer: () => Promise.reject(new DOMException("The file is gone", "NotReadableError")) };
        };""", "gone.txt could not be read"),
    "memory": ("memory", "huge.txt", """
        const slice = Blob.prototype.slice;
        Blob.prototype.slice = function (...a) {
            if (this.name !== "huge.txt") return slice.apply(this, a);
            return { arrayBuffer: () => Promise.reject(new RangeError("Array buffer allocation failed")) };
        };""", "huge.txt is too large for this browser's memory"),
    # The worker ready for it does not answer, and no other can start.
    "no-program": ("no-program", "class.txt", """
        const post = Worker.prototype.postMessage;
        Worker.prototype.postMessage = function (m, t) {
            if (!(m && m.ping)) post.call(this, m, t);
        };
        window.Worker = function () { throw new Error("no workers here"); };""",
                   "The program could not run"),
}


# Every address the page or its worker fetched, but the page's own.
RESOURCES = """
return performance.getEntriesByType("resource").map((e) => e.name);
"""




class Results:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, what, problems, detail=""):
        if problems:
            self.failed += 1
            print("browser: FAILED %s: %s" % (what, "; ".join(problems)), flush=True)
        else:
            self.passed += 1
            print("browser: %s%s" % (what, detail), flush=True)


def first_difference(got, want):
    """Where the report got first differs from want: its line, as got and
    as wanted, for a failure that may not come again."""
    got_lines, want_lines = got.split(b"\n"), want.split(b"\n")
    for i, (g, w) in enumerate(zip(got_lines, want_lines)):
        if g != w:
            return " from line %d: %r, expected %r" % (i + 1, g[:80], w[:80])
    return " from line %d" % (min(len(got_lines), len(want_lines)) + 1)


def run_files(engine, where, files, paths, expected, results, after=None):
    """Chooses each file; after(name), if given, once its run has ended."""
    for name, (_, words) in files.items():
        engine.choose(paths[name])
        state = wait_for_end(engine, 300)
        what = "%s from %s in %s" % (name, where, engine.name)
        if state is None:
            results.check(what, ["no status after 300 s"])
            continue
        saved = engine.saved() if state["exit"] is not None else b""
        want_out, want_err, want_status = expected[name]
        problems = []
        if state["error"] is not None:
            problems.append("the page failed: %s (%s)" % (state["error"], state["words"]))
        elif int(state["exit"]) != want_status:
            problems.append("status %s, expected %d" % (state["exit"], want_status))
        if saved != want_out:
            problems.append("saved report differs (%d bytes, expected %d)%s" % (
                len(saved), len(want_out), first_difference(saved, want_out)))
        if state["messages"] != want_err:
            problems.append("messages %r, expected %r" % (state["messages"], want_err))
        if state["words"] != words:
            problems.append("status words %r, expected %r" % (state["words"], words))
        if name in RUN_AS_PARTS and state["exit"] is not None:
            many = engine.script("return document.body.dataset.reading === 'as-it-comes' && "
                                 "navigator.hardwareConcurrency > 1;")
            want_parts = RUN_AS_PARTS[name] and many
            if (int(state["parts"]) > 1) != want_parts:
                problems.append("run as %s parts, expected %s" % (state["parts"], "more than 1" if want_parts else "1"))
        results.check(what, problems, ": status %d, \"%s\", %d report bytes, %.2f s"
                      % (want_status, words, len(saved), state["seconds"] or 0))
        if after is not None:
            after(name)


def run_failures(engine, where, url, big, work, results):
    for name, (reason, file_name, script, words) in PAGE_FAILURES.items():
        path = big
        if file_name is not None:
            path = os.path.join(work, file_name)
            with open(path, "wb") as f:
                f.write(b"Ann 50 50 50\n")
            engine.script(script)
        engine.choose(path)
        state = wait_for_end(engine, 10)
        what = "the page's own failure %s from %s in %s" % (name, where, engine.name)
        problems = []
        if state is None:
            problems.append("nothing within 10 s")
        else:
            if state["error"] != reason:
                problems.append("data-page-error %r, expected %r" % (state["error"], reason))
            if state["exit"] is not None:
                problems.append("data-exit-status set (%s)" % state["exit"])
            if not state["words"].startswith(words):
                problems.append("status words %r, expected %r..." % (state["words"], words))
        results.check(what, problems, ": \"%s\"" % (state or {}).get("words", ""))
    # The last failure leaves no program to run: a fresh page for the next.
    engine.open(url)


def run_outside(engine, served, results):
    """The page and its worker fetched nothing but the page's own files."""
    outside = [u for u in engine.script(RESOURCES)
               if u.startswith(("http:", "https:", "ws:", "wss:", "ftp:")) and not u.startswith(served)]
    if isinstance(engine, Chromium):
        network = ("http:", "https:", "ws:", "wss:", "ftp:")
        outside += [u for u in engine.requests() if u.startswith(network) and not u.startswith(served)]
    results.check("%s: the page asked the network for nothing" % engine.name,
                  ["it asked for " + ", ".join(sorted(set(outside)))] if outside else [])


# axe-core, put in by the browser's driver (the page's policy lets no
# script of its own in), then run.
AXE = """
if (typeof window.axe === "undefined") {
%s
}
const found = await window.axe.run(document, { resultTypes: ["violations"] });
return found.violations.map((v) => v.id + " (" + v.impact + "): " +
                                  v.nodes.map((n) => n.target.join(" ")).join(", "));
"""


def axe_source():
    path = os.path.join(ROOT, "node_modules", "axe-core", "axe.min.js")
    with open(path, encoding="utf-8") as f:
        return f.read()


# The page's dark colours put on its root, as engines that emulate no
# colour scheme can show them; args[0] false takes them off again.
DARK_COLOURS = """
const root = document.documentElement;
if (!args[0]) {
    root.removeAttribute("style");
    return;
}
for (const sheet of document.styleSheets)
    for (const rule of sheet.cssRules)
        if (rule.media && rule.media.mediaText.includes("prefers-color-scheme: dark"))
            for (const inner of rule.cssRules)
                if (inner.selectorText === ":root")
                    for (const name of inner.style) root.style.setProperty(name, inner.style.getPropertyValue(name));
root.style.colorScheme = "dark";
"""


def check_axe(engine, when, results, axe):
    """axe-core's violations in the light and the dark scheme: in Chromium
    as it emulates each; elsewhere in the engine's own (light) scheme, and
    with the page's dark colours put on its root."""
    if not isinstance(engine, Chromium):
        for dark in (False, True):
            engine.script(DARK_COLOURS, dark)
            found = engine.script(AXE % axe)
            results.check("%s: axe finds no violation %s, %s scheme" % (engine.name, when, "dark" if dark else "light"),
                          found)
        engine.script(DARK_COLOURS, False)
        return
    for scheme in ("light", "dark"):
        engine.media(scheme)
        found = engine.script(AXE % axe)
        results.check("axe finds no violation %s, %s scheme" % (when, scheme), found)
    engine.media("light")


# The element the keyboard is on, as the test names it.
FOCUSED = """
const e = document.activeElement;
return e === null || e === document.body ? "body" : (e.id ? "#" + e.id : e.tagName.toLowerCase());
"""


def check_keyboard(engine, url, paths, results):
    """The whole way by keyboard: Tab to the file input, open it with Enter
    or Space, then on to "Save the report"; never a stop on an empty box."""
    from selenium.webdriver.common.keys import Keys
    engine.open(url)
    problems = []
    stops = []
    for _ in range(4):
        engine.keys(Keys.TAB)
        stops.append(engine.script(FOCUSED))
    if stops[0] != "#class-file":
        problems.append("the first Tab stops on %s, not the file input" % stops[0])
    if any(s in ("pre", "#report", "#messages") for s in stops):
        problems.append("Tab stops on an empty box before a run: %s" % stops)
    engine.open(url)
    engine.keys(Keys.TAB)
    engine.script("""
        window.opened = [];
        document.getElementById("class-file").addEventListener("click", (e) => {
            window.opened.push(e.isTrusted); e.preventDefault(); });""")
    for key in (Keys.SPACE, Keys.ENTER):
        engine.keys(key)
    opened = engine.script("return window.opened;")
    if opened != [True, True]:
        problems.append("Space and Enter on the file input opened it %r" % opened)
    engine.choose(paths["unreadable"])
    wait_for_end(engine, 60)
    engine.script("document.getElementById('class-file').focus();")
    after = []
    for _ in range(2):
        engine.keys(Keys.TAB)
        after.append(engine.script(FOCUSED))
    if after != ["g", "#save-report"]:
        problems.append("after the run, Tab from the file input stops on %s, not the chart's bars "
                        "and Save the report" % after)
    results.check("chromium: the way by keyboard alone", problems,
                  ": Tab to the file input, Space and Enter open it, Tab to the chart's bars and "
                  "Save the report")


# Where the status and the report lie in the first screen, and what scrolls.
LAYOUT = """
const box = (id) => document.getElementById(id).getBoundingClientRect();
const scrolling = [...document.querySelectorAll("*")].filter((e) => {
    const s = getComputedStyle(e);
    return /auto|scroll/.test(s.overflowY) && e.scrollHeight > e.clientHeight;
}).map((e) => e.id || e.tagName);
const h1 = document.querySelector("h1");
return {
    height: innerHeight, width: innerWidth,
    status: box("status").bottom, report: box("report").top + 24,
    scrolling, wide: document.documentElement.scrollWidth > innerWidth,
    title_lines: Math.round(h1.getBoundingClientRect().height / parseFloat(getComputedStyle(h1).lineHeight)),
};
"""

# What printing the page shows: the elements that take room on paper.
PRINTED = """
return [...document.querySelectorAll("main > *, #report-part > *")]
    .filter((e) => e.getClientRects().length > 0).map((e) => e.id || e.tagName.toLowerCase());
"""


def check_layout(engine, url, paths, work, results):
    for width, height, label in ((1280, 900, "wide"), (375, 667, "phone")):
        engine.size(width, height)
        for scheme in ("light", "dark"):
            engine.media(scheme)
            engine.open(url)
            engine.choose(paths["large"])
            wait_for_end(engine, 300)
            layout = engine.script(LAYOUT)
            problems = []
            if layout["status"] > layout["height"]:
                problems.append("the status ends below the first screen")
            if layout["report"] > layout["height"]:
                problems.append("the report starts below the first screen")
            if layout["scrolling"]:
                problems.append("a second scroll bar: %s" % layout["scrolling"])
            if layout["wide"]:
                problems.append("the page is wider than the screen")
            if layout["title_lines"] > 1:
                problems.append("the title takes %d lines" % layout["title_lines"])
            shot = os.path.join(work, "page-%s-%s.png" % (label, scheme))
            engine.screenshot(shot)
            results.check("chromium: a long report on a %s screen, %s scheme" % (label, scheme),
                          problems, ": status and report in the first screen, one scroll bar (%s)"
                          % os.path.basename(shot))
    # The page as the README shows it on a phone.
    engine.size(375, 667)
    engine.open(url)
    engine.choose(paths["unreadable"])
    wait_for_end(engine, 60)
    engine.screenshot(os.path.join(work, "page-phone-unreadable.png"))
    engine.size(1280, 900)
    engine.media("light", "print")
    printed = engine.script(PRINTED)
    engine.media("light")
    results.check("chromium: printing gives the status, the overview and the report", [] if printed == [
        "status", "overview", "report-part", "report"] else ["printed %s" % printed])


# The program each engine runs: WebKit's refuses any module with SIMD128;
# and how it reads a file: WebKit's cannot suspend a WebAssembly call on a
# promise, and so runs the program once the file is whole.
PROGRAMS = {"chromium": "simd128", "webkit": "plain", "firefox": "simd128"}
READINGS = {"chromium": "as-it-comes", "webkit": "whole", "firefox": "as-it-comes"}


def check_program(engine, where, results):
    """Checks that the page runs the program the engine can, reading as
    the engine can."""
    program, reading = engine.script(
        "return [document.body.dataset.program, document.body.dataset.reading];")
    want, want_reading = PROGRAMS[engine.name], READINGS[engine.name]
    results.check("the %s program from %s in %s, reading the file %s" % (
                      want, where, engine.name, want_reading),
                  [] if (program, reading) == (want, want_reading)
                  else ["the page runs %r, reading %r" % (program, reading)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("native")
    parser.add_argument("work")
    parser.add_argument("--engines", default="chromium,webkit,firefox")
    parser.add_argument("files", nargs="*")
    options = parser.parse_intermixed_args()
    page, native, work = (os.path.abspath(p) for p in (options.page, options.native, options.work))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    files = class_files(native)
    if options.files:
        files = {name: files[name] for name in options.files if name not in ("exports", "view", "faults", "policy")}
    paths = {}
    for name, (data, _) in files.items():
        paths[name] = os.path.join(work, name + ".txt")
        with open(paths[name], "wb") as f:
            f.write(data)
    expected = {}
    for name, (data, _) in files.items():
        done = subprocess.run([native + "/fails"], input=data, capture_output=True)
        expected[name] = (done.stdout, done.stderr.decode("utf-8", "replace"), done.returncode)
    overview = Overview(files, native)
    # A file one byte past the largest the page takes, with no room on disk.
    big = os.path.join(work, "big.txt")
    with open(big, "wb") as f:
        f.truncate(LARGEST + 1)

    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=page)
    http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    served = "http://127.0.0.1:%d/" % server.server_address[1]
    places = (("file", "file://" + page + "/index.html"), ("http", served + "index.html"))

    results = Results()
    view = not options.files or "view" in options.files
    axe = axe_source() if view else None
    try:
        for name in options.engines.split(","):
            engine = ENGINES[name](work)
            print("browser: %s %s" % (name, engine.version), flush=True)
            try:
                engine_axe = axe if isinstance(engine, Chromium) else None
                for where, url in places:
                    engine.open(url)
                    check_program(engine, where, results)
                    if engine_axe:
                        check_axe(engine, "before a run from " + where, results, engine_axe)
                    after = None
                    if engine_axe:
                        def after(name, where=where):
                            check_axe(engine, "after %s from %s" % (name, where), results, engine_axe)
                    run_files(engine, where, files, paths, expected, results,
                              overview.after(engine, where, results, after))
                    if not options.files or "exports" in options.files:
                        browser_sheets.run_exports(engine, where, native, work, results, after)
                        if where == "file":
                            browser_sheets.run_sheets(engine, native, work, results, after)
                    if not options.files or "faults" in options.files:
                        run_failures(engine, where, url, big, work, results)
                        if where == "file":
                            check_faults(engine, url, work, native, results)
                    if where == "file" and "unreadable" in files:
                        engine.choose(paths["unreadable"])
                        wait_for_end(engine, 60)
                        engine.screenshot(os.path.join(work, "page-%s.png" % name))
                if view:
                    browser_sheets.check_view(engine, places[1][1], native, work, results,
                                              lambda when: check_axe(engine, "in " + when, results, axe))
                run_outside(engine, served, results)
                # Markup put in asks for what the policy refuses: after
                # the check that the page asks the network for nothing.
                if not options.files or "faults" in options.files or "policy" in options.files:
                    for where, url in places:
                        check_policy(engine, where, url, results)
                if isinstance(engine, Chromium) and not options.files:
                    check_keyboard(engine, places[0][1], paths, results)
                    check_layout(engine, places[0][1], paths, work, results)
                    check_views(engine, places[0][1], paths, work, results)
            finally:
                engine.quit()
    finally:
        server.shutdown()
    print("browser: screenshots in " + work)
    print("%d passed, %d failed" % (results.passed, results.failed))
    return 1 if results.failed else 0


sys.exit(main())

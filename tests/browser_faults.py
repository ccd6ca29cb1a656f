# SPDX-License-Identifier: MIT
# The page under faults and hostile files, for tests/browser_test.py: markup
# put into the page runs nothing and fetches nothing (its policy); a file
# whose pieces come back short or empty, as from a file that changed while
# it was read; a line of 100 MiB; a worker closed in the middle of its run,
# with the spare beside it; names that hold controls of bidirectional text;
# a folder; two files dropped at once. Each fault is made in every engine
# where it can be, and the next file chosen must then be run right.
import functools
import http.server
import os
import subprocess
import threading
import time

from browsers import wait_for_end

# Markup of every kind that runs a script or fetches from elsewhere, put
# into the status, the report and the import view; {outside} is a server
# that is not the page's.
INJECTED = """
<img src="{outside}/img" onerror="window.failsInjected = 'an img onerror'">
<img src="x.png" onerror="window.failsInjected = 'an img onerror of its own'">
<svg onload="window.failsInjected = 'an svg onload'"></svg>
<script>window.failsInjected = "an inline script";</script>
<script src="{outside}/script.js"></script>
<link rel="stylesheet" href="{outside}/style.css">
<iframe srcdoc="<script>parent.failsInjected = 'a frame'</script>"></iframe>
<object data="{outside}/object"></object>
<iframe name="injected-frame"></iframe>
<form action="{outside}/form" target="injected-frame"><button id="injected-submit">go</button></form>
"""

INJECT = """
for (const id of ["status", "report", "import"]) {
    const fragment = document.createRange().createContextualFragment(args[0]);
    document.getElementById(id).appendChild(fragment);
}
const submit = document.getElementById("injected-submit");
if (submit) submit.click();
await new Promise((r) => setTimeout(r, 1000));
return window.failsInjected || null;
"""

# The scripted faults of reading: Blob.prototype.slice gives, for the file
# of that name, pieces one byte short, or empty.
SHORT_PIECES = """
const slice = Blob.prototype.slice;
Blob.prototype.slice = function (start, end, type) {
    if (this.name !== args[0]) return slice.call(this, start, end, type);
    return args[1] === "empty" ? new Blob([]) : slice.call(this, start, Math.max(start, end - 1), type);
};
"""

# The pieces of the file of that name past its first read two seconds
# late, as the pieces of a large file are, while the test changes the
# file: each engine's own way with a file that changed while it was read.
LATE_PIECES = """
const slice = Blob.prototype.slice;
Blob.prototype.slice = function (start, end, type) {
    if (this.name !== args[0] || start === 0) return slice.call(this, start, end, type);
    return { arrayBuffer: () => new Promise((r) => setTimeout(r, 2000))
                                    .then(() => slice.call(this, start, end, type).arrayBuffer()) };
};
"""

FIRST_PIECE_SENT = """
const progress = document.getElementById("progress");
for (let i = 0; i < 250 && !(progress.value > 0); ++i) await new Promise((r) => setTimeout(r, 20));
"""

# A worker closed as the page hands it the end of the file, and a second
# later every worker made since, the spare among them, ready by then: as
# if the browser had taken them all. Then the page's own Worker again.
CLOSE_WORKERS = """
const Made = window.Worker, post = Made.prototype.postMessage, made = [];
window.failsTestWorkers = { Made, post };
window.Worker = class extends Made {
    constructor(...a) { super(...a); made.push(this); }
};
Made.prototype.postMessage = function (m, t) {
    if (m && m.end) {
        this.terminate();
        setTimeout(() => { for (const w of made) w.terminate(); }, 1000);
        return;
    }
    post.call(this, m, t);
};
"""
WORKERS_BACK = """
window.Worker = window.failsTestWorkers.Made;
window.Worker.prototype.postMessage = window.failsTestWorkers.post;
"""

# Two files dropped on the page at once.
DROP_TWO = """
const files = new DataTransfer();
files.items.add(new File(["Ann 50 50 50\\n"], "a.txt"));
files.items.add(new File(["Bob 40 40 40\\n"], "b.txt"));
document.getElementById("drop-zone").dispatchEvent(
    new DragEvent("drop", { dataTransfer: files, bubbles: true, cancelable: true }));
"""

# What the page shows of a run: the report's text, its size and the
# saved report's size.
SHOWN = """
const blob = window.failsTestBlobs.get(document.getElementById("save-report").href);
return {
    report: document.getElementById("report").textContent,
    size: document.getElementById("report-size").textContent,
    saved: blob === undefined ? null : blob.size,
};
"""

GOOD = (b"Ann 50 50 50\nBob 90 90 90\n", "1 student failing")


class Outside:
    """A server that is not the page's, on 127.0.0.1: the paths asked of it."""

    def __init__(self):
        asked = self.asked = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                asked.append(self.path)
                self.send_response(404)
                self.end_headers()

            do_POST = do_GET

            def log_message(self, *a):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()


def check_policy(engine, where, url, results):
    """Markup put into the page runs nothing and fetches nothing."""
    outside = Outside()
    try:
        engine.open(url)
        ran = engine.script(INJECT, INJECTED.format(outside=outside.url))
        time.sleep(0.2)
        problems = []
        if ran is not None:
            problems.append("%s ran" % ran)
        if outside.asked:
            problems.append("the page asked another server for %s" % ", ".join(sorted(set(outside.asked))))
        results.check("%s: markup put into the page from %s runs and fetches nothing" % (engine.name, where),
                      problems)
    finally:
        outside.close()
        engine.open(url)


def write(work, name, data):
    path = os.path.join(work, "faults", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


def failed(engine, what, state, reason, words, results, seconds):
    """Checks a failure of the page's own: its reason, its words, and no
    report."""
    problems = []
    if state is None:
        problems.append("nothing within %d s" % seconds)
    else:
        if state["error"] != reason:
            problems.append("data-page-error %r, expected %r (%s)" % (state["error"], reason, state["words"]))
        if state["exit"] is not None:
            problems.append("data-exit-status set (%s)" % state["exit"])
        if not state["words"].startswith(words):
            problems.append("status words %r, expected %r..." % (state["words"], words))
        if engine.saved() is not None:
            problems.append("a report to save")
    results.check("%s: %s" % (engine.name, what), problems, ": \"%s\"" % (state or {}).get("words", ""))


def then_right(engine, work, what, results, seconds=30):
    """The next file chosen after a fault is run right."""
    engine.choose(write(work, "good.txt", GOOD[0]))
    state = wait_for_end(engine, seconds)
    words = state and state["words"]
    results.check("%s: the next file after %s" % (engine.name, what),
                  [] if words == GOOD[1] else ["status %r, expected %r" % (words, GOOD[1])])


def check_faults(engine, url, work, native, results):
    """Each fault the engine can be given, from the page's folder."""
    engine.open(url)
    for kind in ("short", "empty"):
        name = "changing-%s.txt" % kind
        engine.script(SHORT_PIECES, name, kind)
        engine.choose(write(work, name, GOOD[0] * 3))
        failed(engine, "a file whose pieces come back %s" % kind, wait_for_end(engine, 10), "changed",
               name + " changed while it was read: choose it again", results, 10)
    # A file replaced by a shorter one once its first piece has gone to
    # the worker: Firefox gives short or empty pieces, Chromium refuses to
    # read them. WebKit gives them at their length, of NUL bytes, which no
    # check of a piece can tell from a class file's.
    if engine.name != "webkit":
        engine.script(LATE_PIECES, "replaced.txt")
        path = write(work, "replaced.txt", GOOD[0] * ((40 << 20) // len(GOOD[0])))
        engine.choose(path)
        engine.script(FIRST_PIECE_SENT)
        os.replace(write(work, "other.txt", GOOD[0]), path)
        failed(engine, "a file replaced while it is read", wait_for_end(engine, 20), "changed",
               "replaced.txt changed while it was read: choose it again", results, 20)
        os.remove(path)
    then_right(engine, work, "a file that changed", results)

    # A line of 100 MiB: its name shown cut, with its length, before its
    # grade; saved whole.
    line = b"A" * (100 << 20) + b" 0 0 0\n"
    engine.choose(write(work, "long-line.txt", line))
    want = len(line) - len(b" 0 0\n") + len(b"\n")
    problems = []
    shown = None
    try:
        state = wait_for_end(engine, 120)
    except Exception as e:  # a page that crashes: each driver says so its own way
        state = {"crashed": str(e).splitlines()[0]}
        engine.open(url)
    if state is None or state.get("exit") != "0" or state.get("words") != "1 student failing":
        problems.append("state %r" % state)
    else:
        shown = engine.script(SHOWN)
        if shown["saved"] != want:
            problems.append("saved %r bytes, expected %d" % (shown["saved"], want))
        if len(shown["report"]) > 1000 or not shown["report"].endswith("... (104,857,600 bytes) 0\n"):
            problems.append("the report shows %d characters: %r..." % (len(shown["report"]),
                                                                     shown["report"][:80]))
    results.check("%s: a line of 100 MiB" % engine.name, problems,
                  ": %s" % (shown and shown["report"][-40:].strip()))
    os.remove(os.path.join(work, "faults", "long-line.txt"))

    # A worker closed as it runs, its spare too.
    engine.script(CLOSE_WORKERS)
    engine.choose(write(work, "closed.txt", GOOD[0]))
    failed(engine, "a worker closed as it runs", wait_for_end(engine, 30), "stopped",
           "The program stopped before the end of closed.txt", results, 30)
    engine.script(WORKERS_BACK)
    then_right(engine, work, "a worker closed, its spare too", results)

    # Controls of bidirectional text in names: shown as escapes, saved as
    # they are.
    data = "Bob\u202e 40 45 48 47\nAnn\u2067 40 x 1\n".encode()
    done = subprocess.run([native + "/fails"], input=data, capture_output=True)
    engine.choose(write(work, "bidi.txt", data))
    state = wait_for_end(engine, 30)
    want_words = "Stopped at line 2: Ann\\u2067: its midterm or final grade is missing or not a number"
    want_messages = done.stderr.decode().replace("\u2067", "\\u2067")
    problems = []
    if state is None or state["words"] != want_words:
        problems.append("status %r, expected %r" % (state and state["words"], want_words))
    elif state["messages"] != want_messages:
        problems.append("messages %r, expected %r" % (state["messages"], want_messages))
    elif engine.script(SHOWN)["report"] != "Bob\\u202E 45\n":
        problems.append("report shown %r" % engine.script(SHOWN)["report"])
    elif engine.saved() != done.stdout:
        problems.append("saved report %r, expected %r" % (engine.saved(), done.stdout))
    results.check("%s: names with controls of bidirectional text" % engine.name, problems,
                  ": \"%s\"" % (state or {}).get("words", ""))

    # A folder: its file input gives it in Chromium and WebKit; Firefox
    # gives no folder to a file input.
    if engine.name != "firefox":
        folder = os.path.join(work, "faults", "folder")
        os.makedirs(folder, exist_ok=True)
        engine.choose(folder)
        failed(engine, "a folder", wait_for_end(engine, 10), "unreadable", "folder could not be read",
               results, 10)
        then_right(engine, work, "a folder", results)

    engine.script(DROP_TWO)
    failed(engine, "two files dropped", wait_for_end(engine, 10), "many-files",
           "The page takes one class file at a time: 2 files were dropped", results, 10)
    then_right(engine, work, "two files dropped", results)

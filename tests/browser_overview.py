# SPDX-License-Identifier: MIT
# The page's class at a glance, checked in each engine after each class
# file: the words, every bar's count, the table of the same counts, the
# pass mark and the sides named, the students near the mark, and a bar's
# count on keyboard focus; all against the distribution the native run
# gives of the same file (tests/distribution_json.cpp). In Chromium, the
# overview on a wide screen and a phone, saved as screenshots.
import json
import os
import subprocess

# What the page shows of its overview, or None where it is hidden.
SHOWN = """
const overview = document.getElementById("overview");
if (overview.hidden) return null;
const label = document.querySelector("#near-mark .near-label");
return {
    words: document.getElementById("overview-words").textContent,
    bars: [...document.querySelectorAll("#overview-chart .bar")].map((g) => ({
        slots: g.dataset.slots.split("-").map(Number), count: Number(g.dataset.count),
        label: g.getAttribute("aria-label"), failing: g.classList.contains("fail") })),
    rows: [...document.querySelectorAll("#overview-table tbody tr")].map((tr) =>
        [...tr.cells].map((c) => c.textContent)),
    mark: [...document.querySelectorAll("#overview-chart .mark-label, #overview-chart .side")]
        .map((t) => t.textContent),
    near_shown: !document.getElementById("near-mark").hidden,
    near_label: label ? label.textContent : null,
    near: [...document.querySelectorAll("#near-mark li")].map((li) => li.textContent),
};
"""

# Focuses the first bar and moves one bar on with the arrow key: what the
# bar's count says on each, and where the focus is. A headless Firefox
# whose window has no focus moves the focus but sends no focus event: the
# script sends it then.
FOCUSED_BAR = """
const bars = [...document.querySelectorAll("#overview-chart .bar")];
const tip = document.querySelector("#overview-chart .tip");
const said = () => getComputedStyle(tip).display === "none" ? null : tip.textContent;
const focused = () => {
    if (!document.hasFocus()) document.activeElement.dispatchEvent(new FocusEvent("focus"));
};
bars[0].focus();
focused();
const first = said();
bars[0].dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
focused();
return { first, second: said(), labels: bars.slice(0, 2).map((b) => b.getAttribute("aria-label")),
         on_second: document.activeElement === bars[1],
         stops: bars.filter((b) => b.getAttribute("tabindex") === "0").length };
"""


def distributions(files, native):
    """The distribution of each class file, as the native run gives it."""
    tool = os.path.join(native, "tests", "fails_distribution_json")
    return {name: json.loads(subprocess.run([tool], input=data, check=True, capture_output=True).stdout)
            for name, (data, _) in files.items()}


def count(n, one, many):
    return "{:,} {}".format(n, one if n == 1 else many)


def words(d):
    """The words above the chart, as the page must say them."""
    before = " before the reading stopped" if d["partial"] else ""
    if d["graded"] == 0:
        return "No student graded" + before
    graded, failing, near = d["graded"], d["failing"], d["near_count"]
    share = 100 * failing / graded
    share = ("under 1 %" if 0 < share < 0.5 else "over 99 %" if 99.5 <= share < 100
             else "%d %%" % int(share + 0.5))
    fail = "none fail" if failing == 0 else "%s (%s)" % (
        "1 fails" if failing == 1 else "{:,} fail".format(failing), share)
    near = "none pass" if near == 0 else "1 passes" if near == 1 else "{:,} pass".format(near)
    return "%s graded%s: %s; %s by less than 2 points" % (count(graded, "student", "students"),
                                                          before, fail, near)


def problems_of(shown, d):
    if d is None:
        return [] if shown is None else ["an overview where the run gives no distribution"]
    if shown is None:
        return ["no overview"]
    problems = []
    if shown["words"] != words(d):
        problems.append("words %r, expected %r" % (shown["words"], words(d)))
    covered = set()
    for bar in shown["bars"]:
        first, last = bar["slots"]
        want = sum(d["counts"][first:last + 1])
        covered.update(range(first, last + 1))
        if bar["count"] != want:
            problems.append("bar %s counts %d, expected %d" % (bar["label"], bar["count"], want))
        if bar["failing"] != (last <= 60):
            problems.append("bar %s is on the wrong side of the pass mark" % bar["label"])
    missed = [s for s, n in enumerate(d["counts"]) if n > 0 and s not in covered]
    if missed:
        problems.append("no bar for the students of slots %s" % missed)
    rows = [r[1] for r in shown["rows"]]
    if rows != ["{:,}".format(b["count"]) for b in shown["bars"]]:
        problems.append("the table's counts %s are not the bars'" % rows)
    if shown["mark"] != ["pass mark 60", "◂ fail", "pass ▸"]:
        problems.append("the pass mark and its sides say %s" % shown["mark"])
    near = ["%s %s" % (s["name"], s["grade"]) for s in d["near"]]
    if d["near_count"] > len(d["near"]):
        near.append("…and {:,} more (those shown are the first {} by name)".format(
            d["near_count"] - len(d["near"]), len(d["near"])))
    if shown["near_shown"] != (d["near_count"] > 0) or (d["near_count"] > 0 and shown["near"] != near):
        problems.append("near the mark %s, expected %s" % (shown["near"], near))
    if d["near_count"] > 0 and "passed by less than 2 points; not in the report" not in shown["near_label"]:
        problems.append("the students near the mark labelled %r" % shown["near_label"])
    return problems


class Overview:
    """The overview's checks over the class files of a browser test."""

    def __init__(self, files, native):
        self.files = files
        self.want = distributions(files, native)

    def after(self, engine, where, results, then=None):
        """A check of the overview after each class file's run, then then(name)."""
        def check(name):
            if name in self.want:
                d = self.want[name]
                shown = engine.script(SHOWN)
                problems = problems_of(shown, d)
                if shown is not None and shown["bars"]:
                    focus = engine.script(FOCUSED_BAR)
                    if focus["first"] != focus["labels"][0] or focus["second"] != focus["labels"][1]:
                        problems.append("on focus the bars say %r and %r, expected %r" % (
                            focus["first"], focus["second"], focus["labels"]))
                    if not focus["on_second"] or focus["stops"] != 1:
                        problems.append("the arrow keys do not go from bar to bar with one Tab stop")
                results.check("overview of %s from %s in %s" % (name, where, engine.name), problems,
                              ": %s" % (shown["words"] if shown else "none, as the run gives none"))
            if then is not None:
                then(name)
        return check


def check_views(engine, url, paths, work, results):
    """The overview on a wide screen and on a phone, whole in width; saves
    page-overview-wide.png and page-overview-phone.png."""
    for width, height, label in ((1280, 900, "wide"), (375, 667, "phone")):
        engine.size(width, height)
        engine.open(url)
        engine.choose(paths["example"])
        engine.script("""
            for (let i = 0; i < 250 && document.getElementById("overview").hidden; ++i)
                await new Promise((r) => setTimeout(r, 20));""")
        box = engine.script("""
            const svg = document.querySelector("#overview-chart svg");
            document.getElementById("status").scrollIntoView();
            return { chart: svg ? svg.getBoundingClientRect().right : null, width: innerWidth,
                     wide: document.documentElement.scrollWidth > innerWidth };""")
        problems = []
        if box["chart"] is None:
            problems.append("no chart")
        elif box["chart"] > box["width"] or box["wide"]:
            problems.append("the chart is wider than the screen")
        shot = os.path.join(work, "page-overview-%s.png" % label)
        engine.screenshot(shot)
        results.check("chromium: the overview on a %s screen" % label, problems,
                      " (%s)" % os.path.basename(shot))
    engine.size(1280, 900)

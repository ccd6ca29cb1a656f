// SPDX-License-Identifier: MIT
// The class at a glance: after a run, how many students were graded and
// fail, a chart of how many stand at each grade with the pass mark drawn,
// and the students who pass by less than 2 points, whom the report does
// not name. The words, the bars and the chart's geometry are pure
// functions, tested under node; show and hide draw them into the page's
// #overview by hand, as SVG. Runs in the page and under node.
"use strict";

(function (exports) {

const pass_mark = 60;
// The slots of a distribution's counts: below 0, each point from 0 to 99,
// 100 and above.
const slots = 102;
// Whole points read better than bands of 5 while the grades span at most
// this many points.
const whole_span = 30;
// The students near the mark are listed open up to this many.
const near_open = 6;

function plural(n, one, many) {
    return n.toLocaleString("en") + " " + (n === 1 ? one : many);
}

// The share of failing students, in whole per cent, never rounded to 0 or
// 100 where it is neither.
function percent(part, whole) {
    const p = 100 * part / whole;
    if (part > 0 && p < 0.5) return "under 1 %";
    if (part < whole && p >= 99.5) return "over 99 %";
    return Math.round(p) + " %";
}

// The words above the chart: "87 students graded: 12 fail (14 %); 3 pass
// by less than 2 points", of the students before the record that stopped
// the reading where the run stopped there.
function summary(d) {
    const before = d.partial ? " before the reading stopped" : "";
    if (d.graded === 0) return "No student graded" + before;
    const fail = d.failing === 0 ? "none fail"
        : (d.failing === 1 ? "1 fails" : d.failing.toLocaleString("en") + " fail") +
          " (" + percent(d.failing, d.graded) + ")";
    const near = d.near_count === 0 ? "none pass"
        : d.near_count === 1 ? "1 passes" : d.near_count.toLocaleString("en") + " pass";
    return plural(d.graded, "student", "students") + " graded" + before + ": " + fail + "; " +
           near + " by less than 2 points";
}

// The label of the list of students near the mark.
function near_label(d) {
    return plural(d.near_count, "student", "students") + " passed by less than 2 points; not in the report";
}

// The bars of counts (a distribution's 102): each { label, words, from,
// to, slots (the first and last of counts it sums), count, failing, gap } — whole points where the grades span at most
// whole_span points about the pass mark, else bands of 5 from 0 to 99 —
// with a bar for below 0 and one for 100 and above where any student is
// there; gap marks a bar set apart from the one before it.
function bars(counts) {
    let low = -1, high = -1;
    for (let p = 0; p < 100; ++p) {
        if (counts[1 + p] === 0) continue;
        if (low === -1) low = p;
        high = p;
    }
    const made = [];
    if (counts[0] > 0)
        made.push({ label: "<0", words: "below 0", from: -Infinity, to: -1, slots: [0, 0], count: counts[0],
                    failing: true, gap: false });
    const whole = low === -1 || Math.max(high, pass_mark + 2) - Math.min(low, pass_mark - 3) <= whole_span;
    const first = made.length;
    if (whole) {
        const from = low === -1 ? pass_mark - 5 : Math.min(low, pass_mark - 3);
        const to = low === -1 ? pass_mark + 4 : Math.max(high, pass_mark + 2);
        for (let p = from; p <= to; ++p)
            made.push({ label: String(p), words: String(p), from: p, to: p, slots: [1 + p, 1 + p], count: counts[1 + p],
                        failing: p < pass_mark, gap: false });
    } else {
        for (let p = 0; p < 100; p += 5) {
            let count = 0;
            for (let q = p; q < p + 5; ++q) count += counts[1 + q];
            made.push({ label: String(p), words: p + " to " + (p + 4), from: p, to: p + 4, slots: [1 + p, 5 + p], count,
                        failing: p < pass_mark, gap: false });
        }
    }
    if (first > 0) made[first].gap = true;
    if (counts[slots - 1] > 0)
        made.push({ label: "≥100", words: "100 and above", from: 100, to: Infinity, slots: [slots - 1, slots - 1],
                    count: counts[slots - 1],
                    failing: false, gap: true });
    return { bars: made, whole };
}

// What a bar says on hover, on focus and to a screen reader.
function bar_words(bar) {
    return "Grade " + bar.words + ": " + plural(bar.count, "student", "students") +
           (bar.failing ? ", failing" : ", passing");
}

// Round steps for the count axis: at most about five, from 0 to a top at
// or above the largest count.
function count_ticks(largest) {
    if (largest <= 0) return [0, 1];
    const power = 10 ** Math.max(0, Math.floor(Math.log10(largest / 5)));
    const step = [1, 2, 2.5, 5, 10].map((m) => m * power)
        .find((n) => Number.isInteger(n) && largest / n <= 5);
    const ticks = [];
    for (let t = 0; t < largest + step; t += step) ticks.push(t);
    return ticks;
}

// The chart's geometry in a box of width by height pixels: the plot's
// edges, each bar's x, width, y and height, the count axis' ticks, the
// grade axis' labels (as many as fit) and the pass mark's x, on the edge
// between the last failing bar and the first passing one.
function layout(made, width, height) {
    const ticks = count_ticks(Math.max(0, ...made.bars.map((b) => b.count)));
    // Room on the left for the axis' title and its widest count, some 7
    // pixels a character.
    const widest = Math.max(...ticks.map((t) => t.toLocaleString("en").length));
    const plot = { left: 30 + 7 * widest, right: width - 10, top: 40, bottom: height - 50 };
    const gaps = made.bars.filter((b) => b.gap).length;
    const step = (plot.right - plot.left) / (made.bars.length + 0.6 * gaps);
    const top = ticks[ticks.length - 1];
    const y = (count) => plot.bottom - (plot.bottom - plot.top) * count / top;
    let x = plot.left;
    let pass_x = null;
    const placed = made.bars.map((bar, i) => {
        if (bar.gap) x += 0.6 * step;
        if (pass_x === null && !bar.failing && i > 0 && made.bars[i - 1].failing && !bar.gap) pass_x = x;
        const at = { ...bar, x, slot: step, width: Math.max(1, step * 0.8), y: y(bar.count),
                     height: plot.bottom - y(bar.count) };
        x += step;
        return at;
    });
    // Labels no closer than 28 pixels: every bar, or every 2nd, 5th or
    // 10th point; the ends' bars always. A point's label stands under its
    // bar, a band's where it begins, between the bars.
    const every = [1, 2, 5, 10].find((n) => step * n >= 28) || 10;
    const labels = placed.filter((b) => !isFinite(b.from) || !isFinite(b.to) ||
                                        (made.whole ? b.from % every === 0 : (b.from / 5) % every === 0))
        .map((b) => ({ x: made.whole || !isFinite(b.from) || !isFinite(b.to) ? b.x + b.width / 2
                           : b.x - (step - b.width) / 2, text: b.label }));
    return { plot, bars: placed, ticks: ticks.map((t) => ({ value: t, y: y(t) })), labels, pass_x,
             axis: made.whole ? "Grade, in whole points" : "Grade, in bands of 5 points" };
}

// The rows of the table of counts: [grade, students, fail or pass].
function table_rows(made) {
    return made.bars.map((b) => [b.words, b.count.toLocaleString("en"), b.failing ? "fail" : "pass"]);
}

Object.assign(exports, { pass_mark, summary, near_label, bars, bar_words, count_ticks, layout, table_rows, percent });

// The drawing, in the page alone.
if (typeof document === "undefined") return;

const svg_ns = "http://www.w3.org/2000/svg";
// The distribution drawn, kept to draw it again at another width.
let drawn = null;

function svg(name, attributes, parent) {
    const e = document.createElementNS(svg_ns, name);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
    if (parent) parent.appendChild(e);
    return e;
}

function text(content, attributes, parent) {
    const e = svg("text", attributes, parent);
    e.textContent = content;
    return e;
}

// A name as the page shows names: cut where long, its reordering controls
// visible.
function shown_name(name) {
    return typeof failsShown !== "undefined" ? failsShown.shown(name) : name;
}

function draw_chart(d, box) {
    const made = bars(d.counts);
    const width = Math.max(280, Math.floor(box.clientWidth));
    // On a phone the chart stays short, so that the report still begins in
    // the first screen, whatever fonts the browser draws the words above it in.
    const height = width < 500 ? 160 : 240;
    const at = layout(made, width, height);
    box.textContent = "";
    const chart = svg("svg", { width, height, viewBox: "0 0 " + width + " " + height, role: "group",
                               "aria-label": "Students at each grade: " + at.axis.toLowerCase() +
                               "; the pass mark at 60" }, box);
    const defs = svg("defs", {}, chart);
    const hatch = svg("pattern", { id: "overview-hatch", width: 6, height: 6, patternUnits: "userSpaceOnUse",
                                   patternTransform: "rotate(45)" }, defs);
    svg("rect", { width: 6, height: 6, class: "hatch-ground" }, hatch);
    svg("line", { x1: 0, y1: 0, x2: 0, y2: 6, class: "hatch-line" }, hatch);

    const { plot } = at;
    for (const t of at.ticks) {
        svg("line", { x1: plot.left, x2: plot.right, y1: t.y, y2: t.y, class: "grid" }, chart);
        text(t.value.toLocaleString("en"), { x: plot.left - 6, y: t.y + 4, class: "tick", "text-anchor": "end" }, chart);
    }
    svg("line", { x1: plot.left, x2: plot.right, y1: plot.bottom, y2: plot.bottom, class: "axis" }, chart);
    svg("line", { x1: plot.left, x2: plot.left, y1: plot.top, y2: plot.bottom, class: "axis" }, chart);
    for (const l of at.labels)
        text(l.text, { x: l.x, y: plot.bottom + 16, class: "tick", "text-anchor": "middle" }, chart);
    text(at.axis, { x: (plot.left + plot.right) / 2, y: height - 8, class: "axis-title", "text-anchor": "middle" }, chart);
    text("Students", { x: -(plot.top + plot.bottom) / 2, y: 14, class: "axis-title", "text-anchor": "middle",
                       transform: "rotate(-90)" }, chart);

    // The bars: one stop for the keyboard, the arrows go from bar to bar.
    const bars_group = svg("g", { role: "list", "aria-label": "Bars" }, chart);
    const tip = svg("g", { class: "tip", "aria-hidden": "true" }, chart);
    const tip_box = svg("rect", { rx: 3, height: 22 }, tip);
    const tip_text = text("", { y: 15 }, tip);
    tip.style.display = "none";
    const show_tip = (b) => {
        tip_text.textContent = bar_words(b);
        const w = tip_text.getComputedTextLength() + 12;
        const x = Math.min(Math.max(plot.left, b.x + b.width / 2 - w / 2), width - w - 2);
        const y = Math.max(0, Math.min(b.y, plot.bottom) - 28);
        tip.setAttribute("transform", "translate(" + x + "," + y + ")");
        tip_box.setAttribute("width", String(w));
        tip_text.setAttribute("x", "6");
        tip.style.display = "";
    };
    const hide_tip = () => { tip.style.display = "none"; };
    const groups = at.bars.map((b, i) => {
        const g = svg("g", { class: "bar " + (b.failing ? "fail" : "pass"), role: "listitem",
                             tabindex: i === 0 ? 0 : -1, "aria-label": bar_words(b),
                             "data-slots": b.slots.join("-"), "data-count": b.count }, bars_group);
        svg("rect", { x: b.x, y: plot.top, width: b.slot, height: plot.bottom - plot.top, class: "hit" }, g);
        svg("rect", { x: b.x, y: b.y, width: b.width, height: b.height, class: "fill" }, g);
        svg("title", {}, g).textContent = bar_words(b);
        g.addEventListener("pointerenter", () => show_tip(b));
        g.addEventListener("pointerleave", hide_tip);
        g.addEventListener("focus", () => show_tip(b));
        g.addEventListener("blur", hide_tip);
        g.addEventListener("keydown", (event) => {
            const to = { ArrowRight: i + 1, ArrowLeft: i - 1, Home: 0, End: at.bars.length - 1 }[event.key];
            if (to === undefined || to < 0 || to >= at.bars.length) return;
            event.preventDefault();
            g.setAttribute("tabindex", "-1");
            groups[to].setAttribute("tabindex", "0");
            groups[to].focus();
        });
        return g;
    });

    // The pass mark, and the two sides named in words.
    if (at.pass_x !== null) {
        const x = at.pass_x - (at.bars[0].slot - at.bars[0].width) / 2;
        svg("line", { x1: x, x2: x, y1: plot.top, y2: plot.bottom, class: "mark" }, chart);
        svg("line", { x1: x, x2: x, y1: 16, y2: plot.top, class: "mark" }, chart);
        text("pass mark 60", { x, y: 12, class: "mark-label", "text-anchor": "middle" }, chart);
        text("◂ fail", { x: x - 6, y: 28, class: "side fail-side", "text-anchor": "end" }, chart);
        text("pass ▸", { x: x + 6, y: 28, class: "side", "text-anchor": "start" }, chart);
    }
    chart.appendChild(tip);
}

function draw_table(d, table) {
    table.textContent = "";
    table.createCaption().textContent = "Students at each grade";
    const head = table.createTHead().insertRow();
    for (const h of ["Grade", "Students", "Fail or pass"]) {
        const th = document.createElement("th");
        th.scope = "col";
        th.textContent = h;
        head.appendChild(th);
    }
    const body = table.createTBody();
    for (const row of table_rows(bars(d.counts))) {
        const tr = body.insertRow();
        const th = document.createElement("th");
        th.scope = "row";
        th.textContent = row[0];
        tr.appendChild(th);
        tr.insertCell().textContent = row[1];
        tr.insertCell().textContent = row[2];
    }
}

// The students near the mark, under their label; a long list behind it,
// so that the report stays in sight.
function draw_near(d, part) {
    part.textContent = "";
    part.hidden = d.near_count === 0;
    if (d.near_count === 0) return;
    part.open = d.near_count <= near_open;
    const label = document.createElement("summary");
    label.className = "near-label";
    label.textContent = near_label(d);
    const list = document.createElement("ul");
    for (const s of d.near) {
        const item = list.appendChild(document.createElement("li"));
        item.appendChild(document.createElement("bdi")).textContent = shown_name(s.name);
        item.append(" " + s.grade);
    }
    if (d.near_count > d.near.length)
        list.appendChild(document.createElement("li")).textContent =
            "…and " + plural(d.near_count - d.near.length, "more", "more") + " (those shown are the first " +
            d.near.length + " by name)";
    part.append(label, list);
}

// Shows the distribution d of a run (as the program's outcome gives it)
// above the report, or nothing where d is missing.
function show(d) {
    const section = document.getElementById("overview");
    if (!d) {
        hide();
        return;
    }
    drawn = d;
    section.hidden = false;
    document.getElementById("overview-words").textContent = summary(d);
    draw_chart(d, document.getElementById("overview-chart"));
    draw_table(d, document.getElementById("overview-table"));
    draw_near(d, document.getElementById("near-mark"));
}

function hide() {
    drawn = null;
    document.getElementById("overview").hidden = true;
    document.getElementById("overview-chart").textContent = "";
}

let resized = null;
window.addEventListener("resize", () => {
    if (drawn === null) return;
    cancelAnimationFrame(resized);
    resized = requestAnimationFrame(() => {
        if (drawn !== null) draw_chart(drawn, document.getElementById("overview-chart"));
    });
});
// Print draws the chart at the paper's width.
window.addEventListener("beforeprint", () => {
    if (drawn !== null) draw_chart(drawn, document.getElementById("overview-chart"));
});

Object.assign(exports, { show, hide });
})(typeof module !== "undefined" ? module.exports : (self.failsOverview = {}));

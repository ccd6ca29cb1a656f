// SPDX-License-Identifier: MIT
// A run of the program on a class file, each in a worker of its own. The
// program is compiled once, and a spare worker is made ready for the next
// file, which must answer before it is used: a worker may die while it
// waits. The page reads the file itself and hands it over in pieces, as a
// worker started from a page opened from its folder may not read a file in
// every browser; each piece must be as long as was asked, as a browser may
// hand back a short or empty piece of a file that changed. Where the worker
// streams (worker.js), the program reads each piece as it comes, while the
// page reads the next, and a large file is run as parts, each in a worker
// of its own, side by side (parts.js): where every part ends well their
// outcomes and reports make the file's, and otherwise the file is run
// again in one worker, whose messages are the file's. Elsewhere the
// program runs once the file is whole. A run ends once, however it ends (its report, a
// failure, a worker that says nothing for too long, a new choice), in
// end_run below.
"use strict";

(function (exports) {

// The file goes to the worker in pieces of this many bytes, a few read at
// once, as a browser reads a file faster the more of it is asked for at
// once (twice as fast at four pieces as at one, and faster again at eight).
const piece_size = 16 * 1024 ** 2;
const pieces_ahead = 8;
// Where the program reads the file as it comes, the first piece is small,
// so that it starts at once, not after a piece read beside seven others;
// so is each part's first piece, where a part after the first begins
// (parts.js), so that the place is found, and the part started, early.
// A program that runs once the file is whole gains nothing by it, and a
// file of up to piece_size bytes then goes in one piece, as it always has.
const first_piece_size = 1024 ** 2;
// A file of at least two parts of part_least bytes is run as parts, one to
// a worker, as many as the processors allow, up to parts_most, where the
// program reads as the file comes: each part is a few hundred thousand
// students or more, and a worker more costs its start (eight parts took
// longer than four).
const part_least = 8 * 1024 ** 2;
const parts_most = 4;
// A program that is not ready this long after it was started never will
// be; a ready one answers within ping_seconds.
const start_seconds = 15;
const ping_seconds = 1;
// A running program says how far it has read at least every 4 MiB, but
// sorts and writes its report without a word: it has stopped once it says
// nothing for quiet_seconds, and a second more for each quiet_rate bytes
// of the file, far longer than any sort of that many students takes.
const quiet_seconds = 5;
const quiet_rate = 16 * 1024 ** 2;

// A piece of the file shorter than was asked: the file changed.
class Changed extends Error {}

// A module of one function that makes a SIMD128 vector: an engine that
// cannot run SIMD128 refuses it, as it refuses the whole program built
// with it.
const simd128_probe = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // the header
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,        // a type: () -> v128
    0x03, 0x02, 0x01, 0x00,                          // a function of it
    0x0a, 0x08, 0x01, 0x06, 0x00,                    // its body:
    0x41, 0x00, 0xfd, 0x0f, 0x0b,                    // i8x16.splat of 0
]);

// The program this browser runs: "simd128", built with SIMD128, where the
// engine takes the probe, else "plain".
function program_level() {
    try {
        return WebAssembly.validate(simd128_probe) ? "simd128" : "plain";
    } catch {
        return "plain";
    }
}

// How the program this browser runs reads a class file: "as-it-comes",
// where the engine can suspend a WebAssembly call on a promise, as the
// worker does then, else "whole".
function program_reading() {
    return typeof WebAssembly.Suspending === "function" &&
        typeof WebAssembly.promising === "function" ? "as-it-comes" : "whole";
}

// The bytes of the program's module at level, as the build wrote them in
// base64.
function program_bytes(level) {
    const text = atob(level === "simd128" ? failsProgramSimd128 : failsProgram);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
}

// Starts a worker with the program in it, to read a class file as it
// comes where streams holds: a promise of the worker once it is ready for
// a class file, or of the words of why it could not start.
function start_worker(compiled, streams) {
    return new Promise((resolve, reject) => {
        let worker;
        try {
            // A worker made from its script's text, as a page opened from
            // its folder may start no worker from a file.
            const source = "(" + failsWorker.toString() + ")()";
            const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
            worker = new Worker(url);
            URL.revokeObjectURL(url);
        } catch (e) {
            reject("it could not start in this browser (" + e + ")");
            return;
        }
        const fail = (words) => {
            clearTimeout(timer);
            worker.terminate();
            reject(words);
        };
        const timer = setTimeout(() => fail("it did not start within " + start_seconds + " seconds"),
                                 start_seconds * 1000);
        worker.onmessage = (event) => {
            if (event.data.ready) {
                clearTimeout(timer);
                resolve(worker);
            } else if (event.data.error) {
                fail("it could not start in this browser (" + event.data.detail + ")");
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            fail("it could not start in this browser (" + event.message + ")");
        };
        compiled.then((module) => worker.postMessage({ module, streams }),
                      (e) => fail("it could not be compiled in this browser (" + e + ")"));
    });
}

// Whether a ready worker still answers.
function answers(worker) {
    return new Promise((resolve) => {
        const timer = setTimeout(() => resolve(false), ping_seconds * 1000);
        worker.onmessage = (event) => {
            if (event.data.pong) {
                clearTimeout(timer);
                resolve(true);
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            clearTimeout(timer);
            resolve(false);
        };
        worker.postMessage({ ping: true });
    });
}

// The run's failure, { error, detail }, for a failed or short read of a
// piece at offset: a file that cannot be read from its start may be a
// folder or may have gone; one that fails later, or gives less than was
// asked, has changed.
function read_failure(e, offset) {
    const detail = e instanceof Changed ? "" : (e && e.message) || String(e);
    if (e instanceof RangeError || (e && e.name === "NotReadableError" && /memory/i.test(e.message)))
        return { error: "memory", detail };
    if (e instanceof Changed || offset > 0) return { error: "changed", detail };
    return { error: "unreadable", detail };
}

// Starts reading file in pieces, pieces_ahead at once, the first small
// where small_first holds: returns its reads, { read, offset, length } in
// order, the next of which next() gives (null after the last), another
// read started as each is taken.
function read_pieces(file, small_first) {
    const reads = [];
    let next = 0;
    const read_next = () => {
        const size = next === 0 && small_first ? first_piece_size : piece_size;
        const length = Math.min(size, file.size - next);
        const read = file.slice(next, next + length).arrayBuffer();
        read.catch(() => {});
        reads.push({ read, offset: next, length });
        next += length;
    };
    while (reads.length < pieces_ahead && next < file.size) read_next();
    return {
        next: () => {
            const taken = reads.length > 0 ? reads.shift() : null;
            if (taken !== null && next < file.size) read_next();
            return taken;
        },
    };
}

// Hands the file to the worker in pieces, in order, as pieces (read_pieces)
// reads them; sent_part(fraction) is called as each piece goes, with how
// much has gone. Returns null once every piece has gone, or the run's
// failure where a piece cannot be read or is short.
async function send_file(file, pieces, worker, run, sent_part) {
    // A file of no bytes is read whole all the same: a folder may look
    // like one, and only its reading fails.
    if (file.size === 0) {
        try {
            if ((await file.arrayBuffer()).byteLength !== 0) throw new Changed();
        } catch (e) {
            return read_failure(e, 0);
        }
        return null;
    }
    let sent = 0;
    for (let taken = pieces.next(); taken !== null; taken = pieces.next()) {
        const { read, offset, length } = taken;
        let piece;
        try {
            piece = await read;
            if (piece.byteLength !== length) throw new Changed();
        } catch (e) {
            return read_failure(e, offset);
        }
        if (run.ended) return null;
        sent += length;
        worker.postMessage({ piece }, [piece]);
        sent_part(sent / file.size);
    }
    return null;
}

// How many parts a file of size bytes is run as where processors run side
// by side: 1, the whole file in one worker, where it holds no two parts of
// part_least bytes.
function part_count(size, processors) {
    return Math.max(1, Math.min(parts_most, processors, Math.floor(size / part_least)));
}

// The length of a part's piece, the first of the part where first holds,
// with left bytes of the part from its start: the first small, then
// piece_size, and the last ones each half of what is left, so that the
// program has little left to read once the part's last byte has come.
function part_piece_length(first, left) {
    if (first || left <= first_piece_size) return Math.min(first_piece_size, left);
    if (left >= 2 * piece_size) return piece_size;
    return Math.min(piece_size, Math.max(first_piece_size, Math.ceil(left / 2)));
}

// The pieces of a file of size bytes run as count parts of about the same
// size: for each part, its pieces in order, { offset, length }
// (part_piece_length); and the order they are read in, [part, piece]
// pairs, the parts side by side, so that every part's program reads as
// the file comes.
function part_pieces(size, count) {
    const pieces = [];
    for (let k = 0; k < count; ++k) {
        const end = Math.floor(size * (k + 1) / count);
        const list = [];
        for (let at = Math.floor(size * k / count); at < end;) {
            const length = part_piece_length(list.length === 0, end - at);
            list.push({ offset: at, length });
            at += length;
        }
        pieces.push(list);
    }
    const order = [];
    const most = Math.max(...pieces.map((list) => list.length));
    for (let n = 0; n < most; ++n) {
        for (let k = 0; k < count; ++k) {
            if (n < pieces[k].length) order.push([k, n]);
        }
    }
    return { pieces, order };
}

// Starts reading the pieces of file, pieces_ahead at once, in order: returns
// { bytes, stop() }, bytes[k][n] the promise of piece n of part k, an
// ArrayBuffer as long as was asked, or the run's failure (read_failure);
// stop() starts no more reads.
function read_parts(file, { pieces, order }) {
    const bytes = pieces.map((list) => list.map(() => null));
    const start = [];
    for (const [k, n] of order) {
        bytes[k][n] = new Promise((resolve, reject) => start.push(() => {
            const { offset, length } = pieces[k][n];
            const read = file.slice(offset, offset + length).arrayBuffer().then((piece) => {
                if (piece.byteLength !== length) throw new Changed();
                return piece;
            }).catch((e) => { throw read_failure(e, offset); });
            read.then(resolve, reject).finally(() => {
                --flying;
                next_reads();
            });
        }));
        bytes[k][n].catch(() => {});
    }
    let next = 0, flying = 0, stopped = false;
    const next_reads = () => {
        while (!stopped && flying < pieces_ahead && next < start.length) {
            ++flying;
            start[next++]();
        }
    };
    next_reads();
    return { bytes, stop: () => { stopped = true; } };
}

// The runs of a page: create() compiles the program of the level this
// browser runs (program: "simd128" or "plain"; reading, how it reads a
// file: program_reading) and makes the first worker
// ready; start(file, on) starts a run on the file and returns it,
// { file, stop() }: on.progress(fraction) as it goes, then once on.end with
// { outcome, report, messages, parts } (the program's outcome, its output
// and error as bytes, and how many parts the file was run as) or
// { error, detail } (the page's failure:
// "too-large", "changed", "unreadable", "memory", "stopped",
// "no-program" or "page", and the browser's words or the file's size).
// stop() ends a run without a word.
function create() {
    const program = program_level();
    let compiled;
    try {
        compiled = WebAssembly.compile(program_bytes(program));
    } catch (e) {
        compiled = Promise.reject(e);
    }
    compiled.catch(() => {});
    const reading = program_reading();
    const streams = reading === "as-it-comes";
    const processors = (typeof navigator !== "undefined" && navigator.hardwareConcurrency) || 1;
    // Workers made ready for the next run, as many as a run takes at most;
    // those a run takes are made again once it has ended, not while it runs
    // beside them.
    const spare_count = streams ? Math.min(parts_most, processors) : 1;
    const spares = [];
    const make_spares = () => {
        while (spares.length < spare_count) {
            const spare = start_worker(compiled, streams);
            spare.catch(() => {});
            spares.push(spare);
        }
    };
    make_spares();

    // A spare, once it answers, or a new worker.
    async function take_worker() {
        const waiting = spares.length > 0 ? spares.shift() : start_worker(compiled, streams);
        let worker = null;
        try {
            worker = await waiting;
        } catch {
            // A spare that could not start is tried once more.
        }
        if (worker !== null && await answers(worker)) return worker;
        if (worker !== null) worker.terminate();
        return start_worker(compiled, streams);
    }

    function start(file, on) {
        const run = { file, ended: false, workers: [], stop_reads: null, timer: null };
        // The one end of a run.
        const end_run = (result) => {
            if (run.ended) return;
            run.ended = true;
            clearTimeout(run.timer);
            end_workers(run);
            if (result !== null) on.end(result);
            // The spares taken are made again once the page has shown the
            // run's end.
            setTimeout(make_spares, 0);
        };
        run.stop = () => end_run(null);
        // Even a run that ends at once ends after start has returned it.
        Promise.resolve().then(() => begin(run, on, end_run))
            .catch((e) => end_run({ error: "page", detail: String(e) }));
        return run;
    }

    // Ends the run's workers and reads, if any.
    function end_workers(run) {
        for (const worker of run.workers) worker.terminate();
        run.workers = [];
        if (run.stop_reads !== null) run.stop_reads();
        run.stop_reads = null;
    }

    // Makes the run's silence timer start again: a run is heard from while
    // it reads, and a worker that says nothing for quiet seconds has
    // stopped.
    function heard(run, end_run) {
        const quiet = (quiet_seconds + run.file.size / quiet_rate) * 1000;
        clearTimeout(run.timer);
        run.timer = setTimeout(() => end_run({ error: "stopped", detail: "" }), quiet);
    }

    async function begin(run, on, end_run) {
        const file = run.file;
        if (file.size > failsWords.largest) {
            end_run({ error: "too-large", detail: file.size });
            return;
        }
        // A program that runs once its file is whole runs as one: in WebKit,
        // whose workers each make their own code of the program as it
        // runs, four parts and their merge took longer than one run.
        const count = streams ? part_count(file.size, processors) : 1;
        if (count > 1 && (await go_parts(run, on, end_run, count) || run.ended)) return;
        end_workers(run);
        go(run, on, end_run);
    }

    // Runs the file as count parts, each in a worker: returns true where the
    // run has ended (its report, or a failure of the file's reading), false
    // where the file must be run again in one worker, as a part did not end
    // well or could not begin.
    async function go_parts(run, on, end_run, count) {
        const file = run.file;
        const plan = part_pieces(file.size, count);
        const reads = read_parts(file, plan);
        run.stop_reads = reads.stop;
        // The workers, spares where there are, made ready while the first
        // pieces are read.
        const workers = [];
        for (let k = 0; k < count; ++k) {
            const taken = take_worker();
            taken.catch(() => {});
            workers.push(taken);
        }
        // Each part after the first begins where it may in its first piece:
        // the bytes before go to the end of the part before it.
        const split = [null];
        for (let k = 1; k < count; ++k) {
            split.push(reads.bytes[k][0].then((piece) => {
                const bytes = new Uint8Array(piece);
                const at = failsParts.part_start(bytes, 0);
                if (at < 0) return null;
                return { head: piece.slice(0, at), tail: at === 0 ? piece : piece.slice(at) };
            }));
            split[k].catch(() => {});
        }
        return new Promise((resolve) => {
            const results = [], part_workers = [], pieces_merged = [];
            let done = 0, merges = 0, again = false, merging = false, outcome = null;
            const read = plan.pieces.map(() => 0);
            const said = () => on.progress(read.reduce((x, y) => x + y, 0) / file.size);
            // The parts' run stops: the file's reading failed, or it must be
            // run again.
            const fail = (failure) => {
                if (run.ended || again) return;
                again = true;
                if (failure !== null) {
                    end_run(failure);
                    resolve(true);
                } else {
                    resolve(false);
                }
            };
            const ended = (k, result) => {
                if (run.ended || again) return;
                if (!failsParts.ended_well(result)) {
                    fail(null);
                    return;
                }
                results[k] = result;
                if (++done < count) return;
                outcome = failsParts.merge_outcomes(results.map((r) => r.outcome));
                if (outcome === null) {
                    fail(null);
                    return;
                }
                // The parts' workers, their runs ended, merge the reports a
                // range of names each, with a new instance of the program;
                // the ranges put end to end are the report.
                const reports = results.map((r) => r.report);
                const ranges = failsParts.name_ranges(reports, count);
                merging = true;
                for (let j = 0; j < count; ++j) {
                    const slices = reports.map((r, i) => r.slice(ranges[i][j], ranges[i][j + 1]).buffer);
                    part_workers[j].postMessage({ merge: slices }, slices);
                }
            };
            const merged = (j, m) => {
                if (run.ended || again) return;
                if (m.status !== 0 || m.messages.length !== 0) {
                    fail(null);
                    return;
                }
                pieces_merged[j] = m.merged;
                if (++merges < count) return;
                const report = new Uint8Array(pieces_merged.reduce((n, r) => n + r.length, 0));
                let at = 0;
                for (const r of pieces_merged) {
                    report.set(r, at);
                    at += r.length;
                }
                end_run({ outcome, report, messages: new Uint8Array(0), parts: count });
                resolve(true);
            };
            const send_part = async (k) => {
                let worker;
                try {
                    worker = await workers[k];
                } catch {
                    fail(null);
                    return;
                }
                if (run.ended || again) {
                    worker.terminate();
                    return;
                }
                run.workers.push(worker);
                part_workers[k] = worker;
                worker.onmessage = (event) => {
                    const m = event.data;
                    heard(run, end_run);
                    if (m.outcome !== undefined) {
                        ended(k, m);
                    } else if (m.merged !== undefined) {
                        merged(k, m);
                    } else if (m.read !== undefined && !merging) {
                        read[k] = m.read;
                        said();
                    } else if (m.error !== undefined) {
                        fail(null);
                    }
                };
                worker.onerror = (event) => {
                    event.preventDefault();
                    fail(null);
                };
                worker.postMessage({ begin: plan.pieces[k].reduce((n, p) => n + p.length, 0) });
                const send = (piece) => {
                    worker.postMessage({ piece }, [piece]);
                    heard(run, end_run);
                };
                try {
                    for (let n = 0; n < plan.pieces[k].length; ++n) {
                        let piece = await reads.bytes[k][n];
                        if (n === 0 && k > 0) {
                            const cut = await split[k];
                            if (cut === null) {
                                fail(null);
                                return;
                            }
                            piece = cut.tail;
                        }
                        if (run.ended || again) return;
                        send(piece);
                    }
                    if (k + 1 < count) {
                        const cut = await split[k + 1];
                        if (cut === null) return;
                        if (run.ended || again) return;
                        if (cut.head.byteLength > 0) send(cut.head);
                    }
                } catch (failure) {
                    fail(failure);
                    return;
                }
                worker.postMessage({ end: true });
                heard(run, end_run);
            };
            for (let k = 0; k < count; ++k) send_part(k);
        });
    }

    async function go(run, on, end_run) {
        const file = run.file;
        // The file's first pieces are read while the worker is made ready.
        const pieces = read_pieces(file, streams);
        let worker;
        try {
            worker = await take_worker();
        } catch (words) {
            end_run({ error: "no-program", detail: words });
            return;
        }
        if (run.ended) {
            worker.terminate();
            return;
        }
        run.workers.push(worker);
        // Progress is the file sent, then read; or, where the program reads
        // it as it comes, read alone.
        const read_from = streams ? 0 : 0.5;
        worker.onmessage = (event) => {
            const m = event.data;
            heard(run, end_run);
            if (m.outcome !== undefined) {
                end_run({ outcome: m.outcome, report: m.report, messages: m.messages, parts: 1 });
            } else if (m.read !== undefined) {
                on.progress(read_from + (m.size === 0 ? 1 : m.read / m.size) * (1 - read_from));
            } else if (m.error !== undefined) {
                end_run({ error: m.error === "stopped" ? "stopped" : "no-program", detail: m.detail });
            }
        };
        worker.onerror = (event) => {
            event.preventDefault();
            end_run({ error: "stopped", detail: event.message });
        };
        worker.postMessage({ begin: file.size });
        // A program that reads as the file comes may wait for its next
        // piece: it is silent only once the page has nothing more to send.
        const sent_part = (fraction) => {
            if (streams) heard(run, end_run);
            else on.progress(fraction / 2);
        };
        const failed = await send_file(file, pieces, worker, run, sent_part);
        if (failed !== null) end_run(failed);
        if (run.ended) return;
        worker.postMessage({ end: true });
        heard(run, end_run);
    }

    return { start, program, reading };
}

exports.create = create;
})(self.failsRun = {});

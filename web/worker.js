// SPDX-License-Identifier: MIT
// The run, in a worker of its own: the program's own main, built for
// WebAssembly, reads the class file's bytes as its standard input and
// writes its standard output and error as bytes. This text is joined to the
// program's module by the build, inside one function that the page starts
// as a worker.
//
// Where the engine can suspend a WebAssembly call on a promise
// (WebAssembly.Suspending and WebAssembly.promising: run.js asks), the
// program runs as the file comes: a read that finds no piece yet waits for the next, so
// that the page's reading of the file and the program's reading of its
// pieces go on side by side. Elsewhere the program runs once the file is
// whole.
//
// The page talks to it in messages:
//   to it:   { module, streams } the program, compiled by the page, and
//                                whether it is to run as the file comes
//            { ping: true }      is the worker still there?
//            { begin: size }     a class file of size bytes comes: where
//                                the worker streams, the program starts
//            { piece }           the next bytes of the class file, an
//                                ArrayBuffer handed over by transfer
//            { end: true }       the file is whole: run the program on it,
//                                or let it read to the end
//            { merge: reports }  once the run has ended: the reports of
//                                the parts of a file (ArrayBuffers, in
//                                order), to make one with a new instance
//                                of the program
//   from it: { ready: true }     the program is ready for a class file
//            { pong: true }      it is
//            { read, size }      how much of the file the program has read
//            { outcome, report, messages }   the run's end: the outcome
//                                the program wrote to /outcome.json (or,
//                                where it wrote none, its status alone,
//                                with failing null), its output and its
//                                error as bytes
//            { merged, status, messages }   the merge's end: the one
//                                report, the program's status and error
//            { error, detail }   the run could not be made: error is
//                                "start" (the program) or "stopped"
//                                (the program broke off), detail says how

// The bytes written to one of the program's outputs, in a block that
// doubles as it fills.
function Written() {
    let block = new Uint8Array(1 << 16);
    let size = 0;
    // Adds the length bytes at offset in heap, the program's memory.
    this.add = (heap, offset, length) => {
        if (size + length > block.length) {
            let larger = block.length * 2;
            while (larger < size + length) larger *= 2;
            const grown = new Uint8Array(larger);
            grown.set(block.subarray(0, size));
            block = grown;
        }
        // A report line is a few bytes, written on its own: a loop costs
        // less than a view of them.
        if (length <= 64) {
            for (let i = 0; i < length; ++i) block[size + i] = heap[offset + i];
        } else {
            block.set(new Uint8Array(heap.buffer, heap.byteOffset + offset, length), size);
        }
        size += length;
    };
    this.take = () => block.slice(0, size);
}

// Whether the program runs as the file comes, as the page says.
let streams = false;

// The class file as it comes: its pieces, each let go once it is read, so
// that the file is held once, not twice, while the program runs; the next
// byte to read, in pieces[piece] at at; its size; whether it is whole; and
// the one wait for more, if any.
const input = { pieces: [], piece: 0, at: 0, size: 0, ended: false, wake: null };
let program = null;
// The program's module, compiled by the page.
let compiled = null;
// The program's instance's exports, for the streaming run's main.
let exported = null;

// Whether a read of standard input can be answered now: a byte not yet
// read has come, or the file is whole.
function readable() {
    return input.piece < input.pieces.length || input.ended;
}

// Wakes a read that waits for more of the file.
function more_came() {
    if (input.wake !== null) {
        const wake = input.wake;
        input.wake = null;
        wake();
    }
}

// Standard input: the pieces in turn. A read takes what has come, up to
// length, and gives 0 only at the end of a whole file; it is called only
// once readable() holds.
function input_device() {
    let read = 0;
    let reported = 0;
    // Progress at every hundredth of the file, and at least every 4 MB.
    const step = Math.max(1, Math.min(Math.ceil(input.size / 100), 1 << 22));
    return {
        open: (stream) => { stream.seekable = false; },
        close: () => {},
        read: (stream, heap, offset, length) => {
            const into = new Uint8Array(heap.buffer, heap.byteOffset + offset, length);
            const pieces = input.pieces;
            let done = 0;
            while (done < length && input.piece < pieces.length) {
                const bytes = pieces[input.piece];
                const n = Math.min(length - done, bytes.length - input.at);
                into.set(bytes.subarray(input.at, input.at + n), done);
                done += n;
                input.at += n;
                if (input.at === bytes.length) {
                    pieces[input.piece++] = null;
                    input.at = 0;
                }
            }
            read += done;
            if (read - reported >= step) {
                reported = read;
                self.postMessage({ read, size: input.size });
            }
            return done;
        },
    };
}

// The program's read of a file, fd_read, as a streaming run calls it: at
// once where it can be answered, else once more of the file has come, the
// program's call suspended until then.
function waiting_read(fd_read) {
    return new WebAssembly.Suspending((fd, iov, count, done) => {
        if (fd !== 0 || readable()) return fd_read(fd, iov, count, done);
        return new Promise((resolve) => { input.wake = resolve; })
            .then(() => fd_read(fd, iov, count, done));
    });
}

// An output of the program, kept in written.
function output_device(written) {
    return {
        open: (stream) => { stream.seekable = false; },
        close: () => {},
        write: (stream, heap, offset, length) => {
            written.add(heap, offset, length);
            return length;
        },
    };
}

// Makes the program's standard streams 0, 1 and 2 the devices given, in
// place of the ones it starts with.
function attach(FS, devices) {
    devices.forEach((ops, fd) => {
        const dev = FS.makedev(90 + fd, 0);
        FS.registerDevice(dev, ops);
        FS.mkdev("/dev/fails-" + fd, dev);
    });
    for (let fd = 0; fd < devices.length; ++fd) FS.close(FS.getStream(fd));
    for (let fd = 0; fd < devices.length; ++fd) {
        const stream = FS.open("/dev/fails-" + fd, fd === 0 ? 0 : 1);
        if (stream.fd !== fd) throw new Error("standard stream " + fd + " took descriptor " + stream.fd);
    }
}

// Gives the program the standard streams of a run: returns its output
// and error, { out, err }, as they are written.
function attach_run() {
    const out = new Written();
    const err = new Written();
    attach(program.FS, [input_device(), output_device(out), output_device(err)]);
    return { out, err };
}

// Runs the program on the file once it is whole.
function run() {
    const { out, err } = attach_run();
    let status;
    try {
        status = program.callMain([]);
    } catch (e) {
        self.postMessage({ error: "stopped", detail: String(e) });
        return;
    }
    finish(status, out, err);
}

// Starts the program on the file as it comes; it ends once it has read
// what it reads of it. The program's main is called itself, with no
// arguments, as the runtime's call of it cannot wait: the runtime is not
// ended after it, as nothing of it is used again.
function run_streaming() {
    const { out, err } = attach_run();
    let main;
    try {
        main = WebAssembly.promising(exported[program_names.main]);
    } catch (e) {
        self.postMessage({ error: "stopped", detail: String(e) });
        return;
    }
    main(0, 0).then((status) => finish(status, out, err),
                    (e) => self.postMessage({ error: "stopped", detail: String(e) }));
}

// Sends what came of a run that ended with status, its output in out and
// its error in err.
function finish(status, out, err) {
    let outcome = { status, stop: null, hint: null, failing: null };
    try {
        outcome = JSON.parse(new TextDecoder().decode(program.FS.readFile("/outcome.json")));
    } catch (e) {
        // No outcome written: the page says the status alone.
    }
    const report = out.take();
    const messages = err.take();
    self.postMessage({ outcome, report, messages }, [report.buffer, messages.buffer]);
}

// Makes an instance of the program, whose read of standard input may
// wait for more of the file where waits holds: a promise of the runtime.
function make_program(waits) {
    return createFails({
        noInitialRun: true,
        // The module is the page's, compiled once for every run.
        instantiateWasm: (imports, done) => {
            if (waits) {
                const library = imports[program_names.imports];
                library[program_names.fd_read] = waiting_read(library[program_names.fd_read]);
            }
            WebAssembly.instantiate(compiled, imports).then(
                (instance) => {
                    exported = instance.exports;
                    done(instance, compiled);
                },
                (e) => self.postMessage({ error: "start", detail: String(e) }));
            return {};
        },
    });
}

// Makes the reports of a file's parts one, with the program: its input the
// reports in turn, its arguments their sizes.
function merge(reports) {
    input.pieces = reports.map((r) => new Uint8Array(r));
    input.piece = 0;
    input.at = 0;
    input.size = reports.reduce((n, r) => n + r.byteLength, 0);
    input.ended = true;
    const { out, err } = attach_run();
    const status = program.callMain(["merge"].concat(reports.map((r) => String(r.byteLength))));
    const merged = out.take();
    const messages = err.take();
    self.postMessage({ merged, status, messages }, [merged.buffer, messages.buffer]);
}

self.onmessage = (event) => {
    const message = event.data;
    if (message.ping) {
        self.postMessage({ pong: true });
    } else if (message.begin !== undefined) {
        input.size = message.begin;
        if (streams) {
            try {
                run_streaming();
            } catch (e) {
                self.postMessage({ error: "stopped", detail: String(e) });
            }
        }
    } else if (message.piece !== undefined) {
        input.pieces.push(new Uint8Array(message.piece));
        more_came();
    } else if (message.module !== undefined) {
        streams = message.streams === true;
        compiled = message.module;
        make_program(streams).then((made) => {
            program = made;
            self.postMessage({ ready: true });
        }, (e) => self.postMessage({ error: "start", detail: String(e) }));
    } else if (message.merge !== undefined) {
        make_program(false).then((made) => {
            program = made;
            merge(message.merge);
        }).catch((e) => self.postMessage({ error: "stopped", detail: String(e) }));
    } else if (message.end) {
        input.ended = true;
        if (streams) {
            more_came();
            return;
        }
        try {
            run();
        } catch (e) {
            self.postMessage({ error: "stopped", detail: String(e) });
        }
    }
};

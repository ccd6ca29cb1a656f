// SPDX-License-Identifier: MIT
// The run, in a worker of its own: the program's own main, built for
// WebAssembly, reads the class file's bytes as its standard input and
// writes its standard output and error as bytes. This text is joined to the
// program's module by the build, inside one function that the page starts
// as a worker.
//
// The page talks to it in messages:
//   to it:   { module }          the program, compiled by the page
//            { ping: true }      is the worker still there?
//            { piece }           the next bytes of the class file, an
//                                ArrayBuffer handed over by transfer
//            { end: true }       the file is whole: run the program on it
//   from it: { ready: true }     the program is ready for a class file
//            { pong: true }      it is
//            { read, size }      how much of the file the program has read
//            { outcome, report, messages }   the run's end: the outcome
//                                the program wrote to /outcome.json (or,
//                                where it wrote none, its status alone,
//                                with failing null), its output and its
//                                error as bytes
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

const pieces = [];
let size = 0;
let program = null;

// Standard input: the pieces in turn, each let go once it is read, so that
// the file is held once, not twice, while the program runs.
function input_device() {
    let piece = 0;
    let at = 0;
    let read = 0;
    let reported = 0;
    // Progress at every hundredth of the file, and at least every 4 MB.
    const step = Math.max(1, Math.min(Math.ceil(size / 100), 1 << 22));
    return {
        open: (stream) => { stream.seekable = false; },
        close: () => {},
        read: (stream, heap, offset, length) => {
            const into = new Uint8Array(heap.buffer, heap.byteOffset + offset, length);
            let done = 0;
            while (done < length && piece < pieces.length) {
                const bytes = pieces[piece];
                const n = Math.min(length - done, bytes.length - at);
                into.set(bytes.subarray(at, at + n), done);
                done += n;
                at += n;
                if (at === bytes.length) {
                    pieces[piece++] = null;
                    at = 0;
                }
            }
            read += done;
            if (read - reported >= step) {
                reported = read;
                self.postMessage({ read, size });
            }
            return done;
        },
    };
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

function run() {
    const out = new Written();
    const err = new Written();
    attach(program.FS, [input_device(), output_device(out), output_device(err)]);
    let status;
    try {
        status = program.callMain([]);
    } catch (e) {
        self.postMessage({ error: "stopped", detail: String(e) });
        return;
    }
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

self.onmessage = (event) => {
    const message = event.data;
    if (message.ping) {
        self.postMessage({ pong: true });
    } else if (message.piece !== undefined) {
        pieces.push(new Uint8Array(message.piece));
        size += message.piece.byteLength;
    } else if (message.module !== undefined) {
        createFails({
            noInitialRun: true,
            // The module is the page's, compiled once for every run.
            instantiateWasm: (imports, done) => {
                WebAssembly.instantiate(message.module, imports).then(
                    (instance) => done(instance, message.module),
                    (e) => self.postMessage({ error: "start", detail: String(e) }));
                return {};
            },
        }).then((made) => {
            program = made;
            self.postMessage({ ready: true });
        }, (e) => self.postMessage({ error: "start", detail: String(e) }));
    } else if (message.end) {
        try {
            run();
        } catch (e) {
            self.postMessage({ error: "stopped", detail: String(e) });
        }
    }
};

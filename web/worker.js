// SPDX-License-Identifier: MIT
// The run, in a worker of its own: the program's own main, built for
// WebAssembly, reads the class file's bytes as its standard input and
// writes its standard output and error as bytes. This text is joined to the
// program's module by the build, inside one function that the page starts
// as a worker.

// A sequence of bytes that grows as the program writes them.
function Bytes() {
    let buffer = new Uint8Array(1 << 16);
    let size = 0;
    this.push = (byte) => {
        if (size === buffer.length) {
            const larger = new Uint8Array(buffer.length * 2);
            larger.set(buffer);
            buffer = larger;
        }
        buffer[size++] = byte & 0xff;  // bytes arrive signed
    };
    this.take = () => buffer.slice(0, size);
}

self.onmessage = async (event) => {
    const input = new Uint8Array(new FileReaderSync().readAsArrayBuffer(event.data));
    const out = new Bytes();
    const err = new Bytes();
    // Progress at every hundredth of the file, and at least every 4 MB.
    const step = Math.max(1, Math.min(Math.ceil(input.length / 100), 1 << 22));
    let at = 0;
    let reported = 0;
    const program = await createFails({
        noInitialRun: true,
        stdin: () => {
            if (at - reported >= step) {
                reported = at;
                self.postMessage({ read: at, size: input.length });
            }
            return at < input.length ? input[at++] : null;
        },
        stdout: out.push,
        stderr: err.push,
    });
    const status = program.callMain([]);
    const report = out.take();
    const messages = err.take();
    self.postMessage({ status, report, messages, size: input.length },
                     [report.buffer, messages.buffer]);
};

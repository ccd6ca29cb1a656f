// SPDX-License-Identifier: MIT
// Writes the page's scripts of the program: fails-worker.js, the module's
// script and the worker's inside one function, failsWorker, whose text the
// page starts as a worker, with the names the module's script gives the
// module's imports, its read of a file and its main (program_names), which
// the worker's streaming run takes; and fails-program.js and
// fails-program-simd128.js, the WebAssembly module's bytes in base64 as
// failsProgram and failsProgramSimd128, of which the page compiles one.
// The two modules are built from the same sources, one with SIMD128, and
// so share the one script; a page opened from its folder may fetch
// nothing, so all are scripts.
// Usage: node assemble.js MODULE-JS MODULE-WASM SIMD128-JS SIMD128-WASM WORKER-JS PAGE-DIR
"use strict";
const fs = require("fs");
const path = require("path");

const [module_js, module_wasm, simd128_js, simd128_wasm, worker_js, page] = process.argv.slice(2);
const script = fs.readFileSync(module_js, "utf8");
if (fs.readFileSync(simd128_js, "utf8") !== script) {
    console.error("assemble.js: " + module_js + " and " + simd128_js +
                  " differ, and the worker holds only one of them");
    process.exit(1);
}
// The names, shortened by the build, of the module's imports' object, of
// the read of a file among them, and of the main it exports.
const names = {};
for (const [name, pattern] of [
    ["imports", /var info=\{"(\w+)":asmLibraryArg\}/],
    ["fd_read", /var asmLibraryArg=\{[^}]*"(\w+)":_fd_read[,}]/],
    ["main", /Module\["_main"\]=function\(\)\{return\(_main=Module\["_main"\]=Module\["asm"\]\["(\w+)"\]\)/],
]) {
    const found = pattern.exec(script);
    if (found === null) {
        console.error("assemble.js: " + module_js + " names no " + name + " as this script knows it");
        process.exit(1);
    }
    names[name] = found[1];
}
fs.writeFileSync(path.join(page, "fails-worker.js"),
    "// SPDX-License-Identifier: MIT\n" +
    "// The program's module, built for WebAssembly, and the worker that runs it.\n" +
    "function failsWorker() {\n" + script + "\n" +
    "const program_names = " + JSON.stringify(names) + ";\n" +
    fs.readFileSync(worker_js, "utf8") + "}\n");
const program = (file, name, wasm, words) => fs.writeFileSync(path.join(page, file),
    "// SPDX-License-Identifier: MIT\n" +
    "// The program, built for WebAssembly" + words + ": its module's bytes in base64.\n" +
    "const " + name + " = \"" + fs.readFileSync(wasm).toString("base64") + "\";\n");
program("fails-program.js", "failsProgram", module_wasm, "");
program("fails-program-simd128.js", "failsProgramSimd128", simd128_wasm, " with SIMD128");

// SPDX-License-Identifier: MIT
// Writes the page's two scripts of the program: fails-worker.js, the
// module's script and the worker's inside one function, failsWorker, whose
// text the page starts as a worker; and fails-program.js, the WebAssembly
// module's bytes in base64 as failsProgram, which the page compiles once.
// A page opened from its folder may fetch nothing, so both are scripts.
// Usage: node assemble.js MODULE-JS MODULE-WASM WORKER-JS PAGE-DIR
"use strict";
const fs = require("fs");
const path = require("path");

const [module_js, module_wasm, worker_js, page] = process.argv.slice(2);
fs.writeFileSync(path.join(page, "fails-worker.js"),
    "// SPDX-License-Identifier: MIT\n" +
    "// The program's module, built for WebAssembly, and the worker that runs it.\n" +
    "function failsWorker() {\n" + fs.readFileSync(module_js, "utf8") + "\n" +
    fs.readFileSync(worker_js, "utf8") + "}\n");
fs.writeFileSync(path.join(page, "fails-program.js"),
    "// SPDX-License-Identifier: MIT\n" +
    "// The program, built for WebAssembly: its module's bytes in base64.\n" +
    "const failsProgram = \"" + fs.readFileSync(module_wasm).toString("base64") + "\";\n");

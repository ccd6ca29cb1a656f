# SPDX-License-Identifier: MIT
# Writes out: the module and the worker's script inside one function,
# failsWorker, whose text the page starts as a worker.
# Usage: cmake -D module=FILE -D worker=FILE -D out=FILE -P assemble.cmake
file(READ "${module}" module_text)
file(READ "${worker}" worker_text)
file(WRITE "${out}"
    "// SPDX-License-Identifier: MIT\n"
    "// The program, built for WebAssembly, and the worker that runs it.\n"
    "function failsWorker() {\n${module_text}\n${worker_text}}\n")

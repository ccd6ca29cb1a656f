# SPDX-License-Identifier: MIT
# Builds for WebAssembly with Debian's emscripten:
#   cmake --toolchain cmake/emscripten.cmake (with NODE_PATH=/usr/share/nodejs,
#   where emscripten's tools find the node modules Debian ships them with)
# Errors are C++ exceptions, as everywhere else (without them a throw
# aborts), and WebAssembly's own (-fwasm-exceptions), which node and every
# browser the page is tested in have: emscripten's older kind leaves the
# module for every call that may throw, which made the page a third slower.
# Memory grows as a class needs it, up to the 4 GB that WebAssembly
# addresses; and the runtime ends with the program, so that its status is
# the process's.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sEXIT_RUNTIME=1")

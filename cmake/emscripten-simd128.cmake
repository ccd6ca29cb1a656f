# SPDX-License-Identifier: MIT
# Builds for WebAssembly as cmake/emscripten.cmake does, with the vector
# instructions of SIMD128, which the reader's kernel of that level uses
# and every engine but WebKit's runs: the page's second program.
include("${CMAKE_CURRENT_LIST_DIR}/emscripten.cmake")
string(APPEND CMAKE_CXX_FLAGS_INIT " -msimd128")

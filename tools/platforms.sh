# SPDX-License-Identifier: MIT
# The platforms a release is built for, by Debian's names, for bash scripts
# to source: each one's compiler triple, processor, emulator (none for
# amd64, the native one) and, where it has them, CMake toolchain file and
# program suffix. tests/cross.sh builds and tests them; tools/release
# ships them.
# shellcheck disable=SC2034
declare -A triple=([amd64]=x86_64-linux-gnu [armhf]=arm-linux-gnueabihf [i386]=i686-linux-gnu
                   [s390x]=s390x-linux-gnu [arm64]=aarch64-linux-gnu
                   [ppc64el]=powerpc64le-linux-gnu [windows]=x86_64-w64-mingw32
                   [wasm]=wasm32-unknown-emscripten [wasm-simd128]=wasm32-unknown-emscripten)
declare -A cpu=([amd64]=x86_64 [armhf]=arm [i386]=i686 [s390x]=s390x [arm64]=aarch64
                [ppc64el]=ppc64le [windows]=x86_64 [wasm]=wasm32
                [wasm-simd128]=wasm32)
declare -A emulator=([amd64]= [armhf]=qemu-arm [i386]=qemu-i386 [s390x]=qemu-s390x
                     [arm64]=qemu-aarch64 [ppc64el]=qemu-ppc64le [windows]=tests/wine.sh
                     [wasm]=node [wasm-simd128]=node)
declare -A toolchain=([windows]=cmake/mingw-w64-x86_64.cmake [wasm]=cmake/emscripten.cmake
                      [wasm-simd128]=cmake/emscripten-simd128.cmake)
declare -A suffix=([windows]=.exe [wasm]=.js [wasm-simd128]=.js)
# Every Linux platform, the native one first. Windows (64-bit) and
# WebAssembly (under node; wasm-simd128 with SIMD128, as the page runs it
# where the browser has it) are named on their own, as what ships of them
# is another kind.
platforms=(amd64 armhf i386 s390x arm64 ppc64el)

# ship_options TARGET: sets the array ship to the CMake options of the
# program that a release ships for TARGET: its compiler (or toolchain
# file), static, optimised and, but for WebAssembly, linked whole
# (link-time optimisation), which makes it faster. tests/cross.sh builds
# and tests it so; bench/run times the amd64 one.
ship_options() {
    local t=$1
    ship=(-DCMAKE_BUILD_TYPE=Release)
    if [ -n "${toolchain[$t]:-}" ]; then
        ship+=(--toolchain "${toolchain[$t]}")
    else
        ship+=(-DCMAKE_CXX_COMPILER="${triple[$t]}-g++" -DCMAKE_EXE_LINKER_FLAGS=-static)
    fi
    case $t in
    wasm*) ;;
    *) ship+=(-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON) ;;
    esac
}

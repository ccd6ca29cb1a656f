#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the program and its whole test suite for other platforms with
# Debian's g++-TRIPLE compilers (MinGW-w64 for Windows), runs the suite
# under qemu-user (Wine for Windows), and checks that each platform writes
# the native report, byte for byte, on a generated class file of grades
# next to 60 and of sums that are hard to round.
# Usage: tests/cross.sh [--untested] NATIVE-BUILD-DIR [TARGET...]
#   targets: armhf i386 s390x arm64 ppc64el (the default); amd64, the
#   static native program that a release ships; windows, 64-bit Windows,
#   run under Wine; wasm, WebAssembly, run under node; wasm-simd128, the
#   same with SIMD128; JOBS, FAILS_WERROR
#   --untested: each platform's program built and its report compared,
#   its suite left out (for a build whose bytes are shown to be those of
#   one tested)
# Needs the native build (for the class file and its report), googletest,
# qemu-user and g++-TRIPLE for each Linux target, MinGW-w64 and Wine for
# Windows, emscripten and node for WebAssembly.
set -euo pipefail
cd "$(dirname "$0")/.."
untested=no
if [ "${1:-}" = --untested ]; then
    untested=yes
    shift
fi
native=$1
shift
source tools/platforms.sh
targets=("$@")
# By default the foreign platforms: all but the native first one.
[ ${#targets[@]} -gt 0 ] || targets=("${platforms[@]:1}")
jobs=${JOBS:-$(nproc)}

out=build-cross
mkdir -p "$out"
"$native/tests/fails_hard_class" 100000 2026 > "$out/hard_class.txt"
"$native/fails" < "$out/hard_class.txt" > "$out/native-report.txt"

# Wine's Windows folder is made once, before any test runs, so that tests
# started side by side do not each begin to make it; and one Wine server
# serves them all, kept running until the end, so that none of them meets
# a server on its way out. The services that Wine starts with its server
# are started here, with no test's output to hold open.
prepare_wine() {
    tests/wine.sh wineboot -i < /dev/null > /dev/null 2>&1
    tests/wine.sh --server -k 2> /dev/null || true
    tests/wine.sh --server -w
    tests/wine.sh --server -p
    tests/wine.sh wineboot < /dev/null > /dev/null 2>&1
}
stop_wine() {
    tests/wine.sh --server -k 2> /dev/null || true
    tests/wine.sh --server -w
}
case " ${targets[*]} " in *" windows "*) trap stop_wine EXIT ;; esac

# At most as many platforms at once as there are jobs, each with its share
# of them: on two processors, two platforms at a time, one job each.
together=$(( jobs < ${#targets[@]} ? jobs : ${#targets[@]} ))
[ "$together" -ge 1 ] || together=1
per=$(( jobs / together ))
[ "$per" -ge 1 ] || per=1

# one TARGET: builds, tests and compares one platform; its log is TARGET.log.
one() {
    local t=$1 dir=$out/$1 how=()
    local run=${emulator[$t]}
    case $run in
    tests/*) run=$PWD/$run ;;
    ?*) run=$(command -v "$run") ;;
    esac
    ship_options "$t"
    how=("${ship[@]}")
    if [ -z "${toolchain[$t]:-}" ] && [ -n "$run" ]; then
        how+=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="${cpu[$t]}")
    fi
    [ -z "$run" ] || how+=(-DCMAKE_CROSSCOMPILING_EMULATOR="$run")
    [ "$t" != windows ] || prepare_wine
    # emscripten's tools find their node modules where Debian puts them.
    case $t in wasm*) export NODE_PATH=/usr/share/nodejs ;; esac
    cmake -S . -B "$dir" "${how[@]}" -DFAILS_TESTS=ON \
        -DFAILS_WERROR="${FAILS_WERROR:-OFF}" -DFAILS_GTEST_SOURCE=/usr/src/googletest &&
    if [ "$untested" = yes ]; then
        cmake --build "$dir" -j "$per" --target fails &&
        echo "cross: $t built; its suite not run (100% tests passed: none run)"
    else
        cmake --build "$dir" -j "$per" &&
        ctest --test-dir "$dir" -j "$per" --output-on-failure
    fi &&
    $run "$dir/fails${suffix[$t]:-}" < "$out/hard_class.txt" > "$dir/report.txt" &&
    cmp "$out/native-report.txt" "$dir/report.txt" &&
    echo "cross: $t writes the native report on $(wc -l < "$out/hard_class.txt") hard records"
}

for t in "${targets[@]}"; do
    [ -n "${cpu[$t]:-}" ] || { echo "cross: unknown target $t" >&2; exit 2; }
done
# report TARGET STATUS: says how TARGET's run ended.
status=0
report() {
    if [ "$2" = 0 ]; then
        echo "cross: $1 passed: $(grep -E 'tests passed' "$out/$1.log")"
    else
        echo "cross: $1 FAILED; the end of $out/$1.log:"
        tail -n 40 "$out/$1.log"
        status=1
    fi
}
declare -A running=()
# Waits for one of the platforms running to end, and reports it.
wait_one() {
    local t
    while :; do
        for t in "${!running[@]}"; do
            if ! kill -0 "${running[$t]}" 2> /dev/null; then
                local s=0
                wait "${running[$t]}" || s=$?
                unset "running[$t]"
                report "$t" "$s"
                return
            fi
        done
        sleep 1
    done
}
for t in "${targets[@]}"; do
    while [ "${#running[@]}" -ge "$together" ]; do wait_one; done
    one "$t" > "$out/$t.log" 2>&1 &
    running[$t]=$!
done
while [ "${#running[@]}" -gt 0 ]; do wait_one; done
exit $status

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the program and its whole test suite for other platforms with
# Debian's g++-TRIPLE compilers, runs the suite under qemu-user, and checks
# that each platform writes the native report, byte for byte, on a generated
# class file of grades next to 60 and of sums that are hard to round.
# Usage: tests/cross.sh NATIVE-BUILD-DIR [TARGET...]
#   targets: armhf i386 s390x arm64 ppc64el (the default), and amd64, the
#   static native program that a release ships; JOBS, FAILS_WERROR
# Needs the native build (for the class file and its report), googletest,
# qemu-user and g++-TRIPLE for each target.
set -euo pipefail
cd "$(dirname "$0")/.."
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

# one TARGET: builds, tests and compares one platform; its log is TARGET.log.
one() {
    local t=$1 dir=$out/$1 per=$(( (jobs + ${#targets[@]} - 1) / ${#targets[@]} )) foreign=()
    [ -z "${qemu[$t]}" ] ||
        foreign=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="${cpu[$t]}"
                 -DCMAKE_CROSSCOMPILING_EMULATOR="${qemu[$t]}")
    cmake -S . -B "$dir" "${foreign[@]}" \
        -DCMAKE_CXX_COMPILER="${triple[$t]}-g++" -DCMAKE_C_COMPILER="${triple[$t]}-gcc" \
        -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_BUILD_TYPE=Release -DFAILS_TESTS=ON \
        -DFAILS_WERROR="${FAILS_WERROR:-OFF}" -DFAILS_GTEST_SOURCE=/usr/src/googletest &&
    cmake --build "$dir" -j "$per" &&
    ctest --test-dir "$dir" -j "$per" --output-on-failure &&
    ${qemu[$t]} "$dir/fails" < "$out/hard_class.txt" > "$dir/report.txt" &&
    cmp "$out/native-report.txt" "$dir/report.txt" &&
    echo "cross: $t writes the native report on $(wc -l < "$out/hard_class.txt") hard records"
}

declare -A pid
for t in "${targets[@]}"; do
    [ -n "${cpu[$t]:-}" ] || { echo "cross: unknown target $t" >&2; exit 2; }
    one "$t" > "$out/$t.log" 2>&1 &
    pid[$t]=$!
done
status=0
for t in "${targets[@]}"; do
    if wait "${pid[$t]}"; then
        echo "cross: $t passed: $(grep -E 'tests passed' "$out/$t.log")"
    else
        echo "cross: $t FAILED; the end of $out/$t.log:"
        tail -n 40 "$out/$t.log"
        status=1
    fi
done
exit $status

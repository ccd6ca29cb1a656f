#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the program under every limit on address space from just above what
# it needs to start up to what a whole run needs, on a few class files, and
# checks each run: either the whole report and status 0, or nothing on
# standard output, exactly "fails: out of memory" on standard error and
# status 1. Never another status, never a part of the report.
# Usage: memory_sweep_test.sh FAILS HARD-CLASS-GENERATOR
set -u
fails=$1 generate=$2
(ulimit -v 100000) 2> /dev/null || { echo "skipped: no limit on address space here"; exit 77; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
printf 'fails: out of memory\n' > "$tmp/oom"
steps=48
status=0

# limited KIB ARG...: the program under a limit of KIB KiB, on $tmp/in.
limited() {
    limit=$1
    shift
    (ulimit -v "$limit" && exec "$fails" "$@" < "$tmp/in" > "$tmp/out" 2> "$tmp/err")
}

# lowest LOW HIGH ARG...: the lowest limit in (LOW, HIGH] at which the
# program exits 0, found by bisection; HIGH must be one.
lowest() {
    low=$1 high=$2
    shift 2
    while [ $((high - low)) -gt 16 ]; do
        mid=$(((low + high) / 2))
        if limited "$mid" "$@"; then high=$mid; else low=$mid; fi
    done
    echo "$high"
}

# The program needs this much to start at all; below it the loader fails.
: > "$tmp/in"
start=$(lowest 1000 200000 --version)

# sweep NAME: the program on $tmp/in, whose report is $tmp/want, at steps
# limits from start to what the whole run needs, and a few above it.
sweep() {
    full=$(lowest "$start" 4000000)
    step=$(((full - start) / steps + 1))
    runs=0 whole=0 short=0
    limit=$start
    while [ "$limit" -le $((full + 2 * step)) ]; do
        limited "$limit"
        got=$?
        runs=$((runs + 1))
        if [ "$got" = 0 ] && cmp -s "$tmp/out" "$tmp/want" && [ ! -s "$tmp/err" ]; then
            whole=$((whole + 1))
        elif [ "$got" = 1 ] && [ ! -s "$tmp/out" ] && cmp -s "$tmp/err" "$tmp/oom"; then
            short=$((short + 1))
        else
            echo "$1: at $limit KiB: status $got, $(wc -c < "$tmp/out") bytes of report," \
                 "message: $(head -c 200 "$tmp/err")"
            status=1
        fi
        limit=$((limit + step))
    done
    echo "$1: limits $start to $((limit - step)) KiB in steps of $step: $runs runs," \
         "$whole whole reports, $short out of memory"
}

printf 'Carol 50 60 40 55 70\nAlice 90 80 70 85\nBob 40 50 60 55 45\n' > "$tmp/in"
printf 'Bob 50\nCarol 56\n' > "$tmp/want"
sweep "three students"

"$generate" 20000 7 > "$tmp/in" || exit 1
"$fails" < "$tmp/in" > "$tmp/want" || exit 1
sweep "20,000 hard students"

{ printf 'A 0 0 0\n'; head -c 20000000 /dev/zero | tr '\0' n; printf ' 0 0 0\n'; } > "$tmp/in"
"$fails" < "$tmp/in" > "$tmp/want" || exit 1
sweep "a 20 MB failing name"
exit $status

#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the program under every limit on address space from the least at
# which it starts (the system's loader and the C library's start-up, which
# run before it, fail below that) up to what a whole run needs, on a few
# class files and with the arguments it answers without reading, and
# checks each run: either the whole report (or help, or version, or refusal)
# and its status, or nothing on standard output, exactly "fails: out of
# memory" on standard error and status 1. Never another status, never a
# part of the report.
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

# lowest LOW HIGH STATUS ARG...: the lowest limit in (LOW, HIGH] at which
# the program exits with STATUS, found by bisection; HIGH must be one.
# STATUS "started" is 0, or 1 with the program's own message on memory:
# the program itself has run.
lowest() {
    low=$1 high=$2 want=$3
    shift 3
    while [ $((high - low)) -gt 16 ]; do
        mid=$(((low + high) / 2))
        # Below the start the C library may crash: the shell's word on it
        # is no finding.
        (limited "$mid" "$@") 2> /dev/null
        got=$?
        if [ "$got" = "$want" ] ||
           { [ "$want" = started ] && { [ "$got" = 0 ] ||
                 { [ "$got" = 1 ] && cmp -s "$tmp/err" "$tmp/oom"; }; }; }; then
            high=$mid
        else
            low=$mid
        fi
    done
    echo "$high"
}

# Below this limit the program does not get to run at all.
: > "$tmp/in"
start=$(lowest 1000 200000 started --version)

# sweep NAME STATUS [ARG...]: the program on $tmp/in with ARG, whose output
# is $tmp/want and $tmp/want-err with STATUS, at steps of limits from start
# to what the whole run needs, and a few above it.
sweep() {
    name=$1 want=$2
    shift 2
    full=$(lowest "$start" 4000000 "$want" "$@")
    step=$(((full - start) / steps + 1))
    runs=0 whole=0 short=0
    limit=$start
    while [ "$limit" -le $((full + 2 * step)) ]; do
        limited "$limit" "$@"
        got=$?
        runs=$((runs + 1))
        if [ "$got" = "$want" ] && cmp -s "$tmp/out" "$tmp/want" && cmp -s "$tmp/err" "$tmp/want-err"; then
            whole=$((whole + 1))
        elif [ "$got" = 1 ] && [ ! -s "$tmp/out" ] && cmp -s "$tmp/err" "$tmp/oom"; then
            short=$((short + 1))
        else
            echo "$name: at $limit KiB: status $got, $(wc -c < "$tmp/out") bytes of output," \
                 "message: $(head -c 200 "$tmp/err")"
            status=1
        fi
        limit=$((limit + step))
    done
    echo "$name: limits $start to $((limit - step)) KiB in steps of $step: $runs runs," \
         "$whole whole, $short out of memory"
}

# expect STATUS ARG...: what the program writes with ARG on $tmp/in when
# memory is plenty, as what a sweep wants.
expect() {
    want=$1
    shift
    "$fails" "$@" < "$tmp/in" > "$tmp/want" 2> "$tmp/want-err"
    [ $? = "$want" ] || { echo "the program does not exit $want with $*"; exit 1; }
}

: > "$tmp/in"
for args in --help --version "--help --version" grades.txt; do
    # shellcheck disable=SC2086
    case $args in --help | --version) want=0 ;; *) want=2 ;; esac
    # shellcheck disable=SC2086
    expect $want $args
    # shellcheck disable=SC2086
    sweep "arguments $args" $want $args
done

printf 'Carol 50 60 40 55 70\nAlice 90 80 70 85\nBob 40 50 60 55 45\n' > "$tmp/in"
expect 0
sweep "three students" 0

"$generate" 20000 7 > "$tmp/in" || exit 1
expect 0
sweep "20,000 hard students" 0

{ printf 'A 0 0 0\n'; head -c 20000000 /dev/zero | tr '\0' n; printf ' 0 0 0\n'; } > "$tmp/in"
expect 0
sweep "a 20 MB failing name" 0
exit $status

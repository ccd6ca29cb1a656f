#!/bin/sh
# SPDX-License-Identifier: MIT
# Under a limit on address space, input too large for memory ends the run
# with exactly "fails: out of memory" and a newline on standard error and
# status 1, never with an abort.
# Usage: out_of_memory_test.sh FAILS
set -u
fails=$1
(ulimit -v 100000) 2> /dev/null || { echo "skipped: no limit on address space here"; exit 77; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
printf 'fails: out of memory\n' > "$tmp/want"
status=0

# check NAME: runs the program under the limit on standard input; returns 1
# (having said why) unless it ran out of memory as it should.
check() {
    (ulimit -v 100000 && exec "$fails" > /dev/null 2> "$tmp/err")
    got=$?
    ok=0
    [ "$got" = 1 ] || { echo "$1: exit status $got, expected 1"; ok=1; }
    cmp -s "$tmp/err" "$tmp/want" || { echo "$1: unexpected message:"; head -c 300 "$tmp/err"; ok=1; }
    return $ok
}

# The status of each pipeline is that of check, in this shell.
{ printf 'Ann 50 50\n'; yes 10 | head -n 20000000; } | check "homework list" || status=1
{ head -c 200000000 /dev/zero | tr '\0' n; printf ' 1 2 3\n'; } | check "name" || status=1
{ printf 'Ann 50 '; head -c 200000000 /dev/zero | tr '\0' 7; printf ' 3\n'; } | check "numeral" || status=1
{ yes 'Student 40 40 40' | head -n 6000000; } | check "failing class" || status=1
exit $status

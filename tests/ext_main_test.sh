#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the program on one case folder and compares what it did with the case:
#   args    the arguments, one a line (absent: none)
#   in      standard input
#   out     expected standard output (absent: empty)
#   err     expected standard error (absent: empty)
#   status  expected exit status (absent: 0)
set -u
fails=$1
case=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

set --
if [ -f "$case/args" ]; then
    while IFS= read -r arg; do
        set -- "$@" "$arg"
    done < "$case/args"
fi
"$fails" "$@" < "$case/in" > "$tmp/out" 2> "$tmp/err"
status=$?

expected_status=0
[ -f "$case/status" ] && expected_status=$(cat "$case/status")
[ -f "$case/out" ] && cp "$case/out" "$tmp/want-out" || : > "$tmp/want-out"
[ -f "$case/err" ] && cp "$case/err" "$tmp/want-err" || : > "$tmp/want-err"

ok=0
if [ "$status" != "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    ok=1
fi
if ! cmp -s "$tmp/out" "$tmp/want-out"; then
    echo "standard output differs:"
    diff "$tmp/want-out" "$tmp/out"
    ok=1
fi
if ! cmp -s "$tmp/err" "$tmp/want-err"; then
    echo "standard error differs:"
    diff "$tmp/want-err" "$tmp/err"
    ok=1
fi
exit $ok

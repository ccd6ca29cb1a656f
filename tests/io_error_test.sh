#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the program with ARGS from INPUT to OUTPUT, one of which fails, and
# expects exit status 1 and exactly MESSAGE and a newline on standard error.
# Usage: io_error_test.sh FAILS INPUT OUTPUT MESSAGE [ARG...]
set -u
fails=$1 input=$2 output=$3 message=$4
shift 4
for f in "$input" "$output"; do
    [ -e "$f" ] || { echo "skipped: no $f here"; exit 77; }
done
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
printf '%s\n' "$message" > "$tmp/want"
"$fails" "$@" < "$input" > "$output" 2> "$tmp/err"
status=$?
ok=0
[ "$status" = 1 ] || { echo "exit status $status, expected 1"; ok=1; }
cmp -s "$tmp/err" "$tmp/want" || { echo "unexpected message:"; cat "$tmp/err"; ok=1; }
exit $ok

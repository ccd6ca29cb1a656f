#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the program into a pipe that closes after the report's first line.
# Where the system has SIGPIPE the program ends by it, silently, as other
# filters do; where it has none (Windows) the write fails: status 1 and
# one message line.
# Usage: closed_pipe_test.sh FAILS signal|message
set -u
fails=$1 expect=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
# Far more failing students than a pipe holds.
awk 'BEGIN { for (i = 0; i < 200000; i++) printf "S%d 0 0 0\n", i }' > "$tmp/in"
{ "$fails" < "$tmp/in" 2> "$tmp/err"; echo $? > "$tmp/status"; } | head -n 1 > "$tmp/first"
status=$(cat "$tmp/status")
ok=0
[ "$(cat "$tmp/first")" = "S0 0" ] || { echo "first line: $(cat "$tmp/first")"; ok=1; }
case $expect in
signal)
    [ "$status" = 141 ] || { echo "exit status $status, expected 141 (SIGPIPE)"; ok=1; }
    [ ! -s "$tmp/err" ] || { echo "unexpected message:"; cat "$tmp/err"; ok=1; } ;;
message)
    [ "$status" = 1 ] || { echo "exit status $status, expected 1"; ok=1; }
    { [ "$(wc -l < "$tmp/err")" = 1 ] && grep -q '^fails: write error: .' "$tmp/err"; } ||
        { echo "unexpected message:"; cat "$tmp/err"; ok=1; } ;;
esac
exit $ok

#!/bin/sh
# Under a limit on address space, input too large for memory ends the run
# with "fails: out of memory" and status 1, never with an abort.
# Usage: out_of_memory_test.sh FAILS
set -u
fails=$1
status=0

# check NAME: runs the program on standard input under the limit.
check() {
    err=$( (ulimit -v 100000 && exec "$fails" 2>&1 > /dev/null) )
    got=$?
    [ "$got" = 1 ] || { echo "$1: exit status $got, expected 1"; status=1; }
    [ "$err" = "fails: out of memory" ] || { echo "$1: unexpected message: $err"; status=1; }
}

{ printf 'Ann 50 50\n'; yes 10 | head -n 20000000; } | check "homework list"
{ head -c 200000000 /dev/zero | tr '\0' n; printf ' 1 2 3\n'; } | check "name"
{ printf 'Ann 50 '; head -c 200000000 /dev/zero | tr '\0' 7; printf ' 3\n'; } | check "numeral"
{ yes 'Student 40 40 40' | head -n 3000000; } | check "class"
exit $status

#!/bin/sh
# Runs the program from INPUT to OUTPUT, one of which fails, and expects exit
# status 1 and a message that starts with PREFIX and gives a reason.
# Usage: io_error_test.sh FAILS INPUT OUTPUT PREFIX
set -u
err=$("$1" < "$2" 2>&1 > "$3")
status=$?
[ "$status" = 1 ] || { echo "exit status $status, expected 1"; exit 1; }
case "$err" in
    "$4"?*) exit 0 ;;
    *) echo "unexpected message: $err"; exit 1 ;;
esac

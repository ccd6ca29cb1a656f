#!/bin/sh
# SPDX-License-Identifier: MIT
# Sizes no one expects: a 100 MB name, numerals of ten million digits, a
# million homework grades, 100 MB of whitespace. Each must give the report it
# defines; where GNU time is found, the peak memory of each run is printed.
# Usage: sizes_test.sh FAILS
set -u
fails=$1
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0

# many N CHAR: N copies of CHAR.
many() { head -c "$1" /dev/zero | tr '\0' "$2"; }

# check NAME EXPECTED-STATUS EXPECTED-OUTPUT-FILE [EXPECTED-MESSAGE]
check() {
    if [ -x /usr/bin/time ] && /usr/bin/time -f %M true 2>/dev/null; then
        /usr/bin/time -f %M -o "$tmp/peak" "$fails" < "$tmp/in" > "$tmp/out" 2> "$tmp/err"
        got=$?
        echo "$1: peak $(tail -n 1 "$tmp/peak") KiB for $(wc -c < "$tmp/in") bytes of input"
    else
        "$fails" < "$tmp/in" > "$tmp/out" 2> "$tmp/err"
        got=$?
    fi
    [ "$got" = "$2" ] || { echo "$1: exit status $got, expected $2"; status=1; }
    cmp -s "$tmp/out" "$3" || { echo "$1: standard output differs"; status=1; }
    printf '%s' "${4:-}" | cmp -s - "$tmp/err" || { echo "$1: unexpected message: $(head -c 200 "$tmp/err")"; status=1; }
}

{ many 100000000 n; printf ' 50 50 50\n'; } > "$tmp/in"
{ many 100000000 n; printf ' 50\n'; } > "$tmp/want"
check "100 MB name" 0 "$tmp/want"

{ printf 'Ann '; many 10000000 9; printf ' 1 1\n'; } > "$tmp/in"
: > "$tmp/want"
check "ten million digits" 1 "$tmp/want" \
    "fails: line 1: Ann: midterm or final grade missing or not a number; the input after it was not read
"

{ printf 'Ann 50 50 0.'; many 10000000 0; printf '5 1e-'; many 10000000 7; printf '\n'; } > "$tmp/in"
printf 'Ann 30\n' > "$tmp/want"
check "ten million digits, too small" 0 "$tmp/want"

{ printf 'Ann 50 50\n'; yes 10 | head -n 1000000; } > "$tmp/in"
printf 'Ann 34\n' > "$tmp/want"
check "a million homework grades" 0 "$tmp/want"

{ yes "$(printf ' \t\r\v\f')" | head -c 100000000; printf 'Zed 1 1 1'; } > "$tmp/in"
printf 'Zed 1\n' > "$tmp/want"
check "100 MB of whitespace" 0 "$tmp/want"

exit $status

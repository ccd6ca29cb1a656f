#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and runs what was installed.
# Usage: install_test.sh BUILD-DIR PROGRAM-FILE-NAME [EMULATOR...]
set -u
build=$1 program=$2
shift 2
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null || exit 1
[ -f "$prefix/share/man/man1/fails.1.gz" ] || [ -f "$prefix/share/man/man1/fails.1" ] ||
    { echo "no manual page installed"; exit 1; }
printf 'Carol 50 60 40 55 70\nAlice 90 80 70 85\n' > "$prefix/in"
printf 'Carol 56\n' > "$prefix/want"
"$@" "$prefix/bin/$program" < "$prefix/in" > "$prefix/out" || { echo "installed program failed"; exit 1; }
cmp -s "$prefix/out" "$prefix/want" || { echo "installed program wrote:"; cat "$prefix/out"; exit 1; }

#!/bin/sh
# Installs the build into a fresh prefix and runs what was installed.
# Usage: install_test.sh BUILD-DIR [EMULATOR...]
set -u
build=$1
shift
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null || exit 1
[ -f "$prefix/share/man/man1/fails.1" ] || { echo "no manual page installed"; exit 1; }
got=$(printf 'Carol 50 60 40 55 70\nAlice 90 80 70 85\n' | "$@" "$prefix/bin/fails") || exit 1
[ "$got" = "Carol 56" ] || { echo "installed program wrote: $got"; exit 1; }

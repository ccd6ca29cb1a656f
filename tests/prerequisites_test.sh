#!/bin/sh
# SPDX-License-Identifier: MIT
# The maintainers' table of prerequisites (docs/building.md) is the one
# tools/prerequisites prints.
# Usage: prerequisites_test.sh SOURCE-DIR
set -u
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
doc="$1/docs/building.md"
sed -n '/^<!-- prerequisites:/,/^<!-- end of prerequisites -->/p' "$doc" | sed '1d;$d' > "$tmp/doc"
[ -s "$tmp/doc" ] || { echo "$doc holds no table of prerequisites"; exit 1; }
"$1/tools/prerequisites" table > "$tmp/script" || exit 1
cmp -s "$tmp/doc" "$tmp/script" || { echo "$doc's prerequisites differ from the script's:"; diff "$tmp/script" "$tmp/doc"; exit 1; }

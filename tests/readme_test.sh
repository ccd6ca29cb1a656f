#!/bin/sh
# SPDX-License-Identifier: MIT
# The README's table of prerequisites is the one tools/prerequisites prints.
# Usage: readme_test.sh SOURCE-DIR
set -u
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
sed -n '/^<!-- prerequisites:/,/^<!-- end of prerequisites -->/p' "$1/README.md" | sed '1d;$d' > "$tmp/readme"
"$1/tools/prerequisites" table > "$tmp/script" || exit 1
cmp -s "$tmp/readme" "$tmp/script" || { echo "README's prerequisites differ from the script's:"; diff "$tmp/script" "$tmp/readme"; exit 1; }

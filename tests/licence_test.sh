#!/bin/sh
# SPDX-License-Identifier: MIT
# Every file of the sources says its licence: on one of its first three
# lines, or, where it cannot hold a comment, by a path in REUSE.toml.
# Usage: licence_test.sh SOURCE-DIR
set -uf
cd "$1" || exit 1
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    files=$(git ls-files)
else
    files=$(find . -type f ! -path './build*' ! -path './dist/*' ! -path './.git/*' | sed 's|^\./||' | sort)
fi
# The quoted paths of REUSE.toml, as shell patterns ("**" is any depth).
# set -f above keeps the patterns from being expanded as file names.
patterns=$(sed -n 's/^ *"\([^"]*\)",\{0,1\}$/\1/p' REUSE.toml | sed 's/\*\*/*/g')
status=0
for f in $files; do
    covered=no
    for p in $patterns; do
        # shellcheck disable=SC2254
        case $f in $p) covered=yes ;; esac
    done
    [ "$covered" = yes ] && continue
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' ||
        { echo "licence: $f does not say its licence"; status=1; }
done
exit $status

#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page renders without a single warning and names this version.
# Usage: man_test.sh PAGE VERSION
set -u
command -v groff > /dev/null 2>&1 || { echo "skipped: no groff (Debian: groff-base)"; exit 77; }
warnings=$(groff -man -ww -z "$1" 2>&1) || { echo "groff failed: $warnings"; exit 1; }
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
grep -q "^\.TH FAILS 1 [^ ]* \"fails $2\"" "$1" || { echo "the page does not name fails $2"; exit 1; }

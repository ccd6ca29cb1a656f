#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that another build's program writes the native build's report,
# byte for byte, on a generated class file of grades next to 60, sums that
# are hard to round and medians that are zeros of either sign.
# Usage: tests/same_report.sh NATIVE-BUILD-DIR OTHER-BUILD-DIR
set -eu
native=$1 other=$2
"$native/tests/fails_hard_class" 100000 2026 > "$other/hard_class.txt"
"$native/fails" < "$other/hard_class.txt" > "$other/native-report.txt"
"$other/fails" < "$other/hard_class.txt" > "$other/report.txt"
cmp "$other/native-report.txt" "$other/report.txt"
echo "$other writes the native report on $(wc -l < "$other/hard_class.txt") hard records"

#!/bin/sh
# SPDX-License-Identifier: MIT
# Every make target installs what it builds with: the CMake presets that
# its recipe configures, itself or through the scripts it runs, each need
# some of tools/prerequisites' purposes, and the target must ask for them
# (itself, or through the targets it depends on). Every configure preset
# of CMakePresets.json is named here.
# Usage: make_purposes_test.sh SOURCE-DIR
set -u
cd "$1" || exit 1

# What each preset needs, by purpose (its tests are left out, and say so,
# where GoogleTest is missing).
preset_needs() {
    case $1 in
    dev | soft) echo "build" ;;
    libcxx) echo "build libcxx" ;;
    sanitize) echo "build sanitize" ;;
    fuzz) echo "build fuzz" ;;
    release) echo "build" ;;
    release+bench) echo "build bench" ;;
    page) echo "build page" ;;
    *) return 1 ;;
    esac
}

status=0
for preset in $(sed -n 's/^ *"name": "\([^"]*\)",*$/\1/p' CMakePresets.json | sort -u); do
    preset_needs "$preset" > /dev/null ||
        { echo "purposes: the preset $preset is not named in $0"; status=1; }
done

# The recipe of a target: its lines up to the next rule or blank line.
recipe() {
    awk -v t="$1" '
        $0 ~ "^" t ":" { on = 1; next }
        on && /^[^\t]/ { exit }
        on { print }' Makefile
}
# The targets a target depends on.
prerequisites() {
    sed -n "s/^$1:\(.*\)/\1/p" Makefile | tr ' ' '\n' | grep -v '^$' || true
}
# The purposes a target asks for, with those of the targets it depends on.
asked() {
    recipe "$1" | sed -n 's/.*$(call needs,\([^)]*\)).*/\1/p' | tr ' ' '\n'
    for p in $(prerequisites "$1"); do asked "$p"; done
}
# The presets a target configures, with those of the scripts it runs.
presets() {
    recipe "$1" | sed -n 's/.*$(call configure\(_and_build\)\{0,1\},\([a-z0-9]*\).*/\2/p'
    for script in $(recipe "$1" | grep -o '\(tools\|tests\|bench\)/[A-Za-z0-9_.-]*' | sort -u); do
        [ -f "$script" ] || continue
        sed -n 's/.*--preset \([a-z0-9]*\)\( -DFAILS_BENCH=ON\)\{0,1\}.*/\1\2/p' "$script" |
            sed 's/ -DFAILS_BENCH=ON/+bench/'
    done
}

for target in $(sed -n 's/^\([a-z-]*\):.*/\1/p' Makefile | grep -v '^\.'); do
    have=" $(asked "$target" | sort -u | tr '\n' ' ') "
    for preset in $(presets "$target" | sort -u); do
        for purpose in $(preset_needs "$preset"); do
            case $have in
            *" $purpose "*) ;;
            *) echo "purposes: make $target configures $preset, which needs $purpose, but does not install it"
               status=1 ;;
            esac
        done
    done
done
exit $status

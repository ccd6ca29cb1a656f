#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine, as the emulator of a Windows build:
# headless and quiet, and asking for none of the components that Wine
# offers to download. Wine reads the arguments' bytes in the locale's
# character set: UTF-8, as the tests write them. Its Windows folder is
# WINEPREFIX, by default build-cross/wine in the sources. With --server,
# runs the Wine server of that folder with the arguments that follow.
# Usage: tests/wine.sh PROGRAM [ARG...]
#        tests/wine.sh --server [WINESERVER-ARG...]
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build-cross/wine}"
export WINEPREFIX LC_ALL=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
if [ "${1:-}" = --server ]; then
    shift
    exec wineserver "$@"
fi
exec wine "$@"

#!/bin/sh
# Runs the tests of a Windows cross-build folder under wine: its own wine
# prefix is initialised and its wine server kept running for the whole CTest
# run (started cold for every program, CTest stalls), then stopped.
# Usage: scripts/test-windows.sh BUILD_DIR [ctest arguments...]
set -eu
BUILD_DIR=$(cd "$1" && pwd)
shift

WINEPREFIX="$BUILD_DIR/wineprefix"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
mkdir -p "$WINEPREFIX"

# Only the server of this prefix is stopped.
trap 'wineserver -k 2>/dev/null || true' EXIT INT TERM
# A persistent server first (it fails only when one already serves the prefix),
# then the prefix's first-start setup.
wineserver -p 2>/dev/null || true
wineboot -i >/dev/null 2>&1

cd "$BUILD_DIR"
ctest --output-on-failure "$@"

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

# A persistent server, then the prefix's setup, its background services and
# its desktop process (explorer.exe, otherwise started by the first program
# that touches a window station) started under it, away from CTest: a process
# started by a test program would hold that program's output pipe open and
# CTest would wait for it. "wineserver -p" fails only when a server already
# serves this prefix. Only the server of this prefix is stopped.
trap 'wineserver -k 2>/dev/null || true' EXIT INT TERM
wineserver -p 2>/dev/null || true
wineboot -i >/dev/null 2>&1
wine rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1

cd "$BUILD_DIR"
ctest --output-on-failure "$@"

#!/bin/sh
# CI for the Windows build: the cross compilers and wine, the Windows
# dependencies (kept in a cache folder of the machine, so that later runs skip
# their build), the cross-build with warnings as errors, and the suites under
# wine. Runs on its own or from .ci/run.
#   ci/windows.sh [LINUX_BUILD_DIR]   (default build-ci; its sandbox program is
#   built if missing)
set -eu
cd "$(dirname "$0")/.."

CFDI33_MINGW_DEPS_DIR=${CFDI33_MINGW_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/cfdi33/mingw-deps}
export CFDI33_MINGW_DEPS_DIR

# The C host test under wine talks to the Linux build's sandbox program.
LINUX_BUILD=${1:-build-ci}
if [ ! -x "$LINUX_BUILD/tools/sandbox/cfdi33-sandbox" ]; then
  make configure WERROR=ON BUILD_DIR="$LINUX_BUILD"
  cmake --build "$LINUX_BUILD" --target cfdi33-sandbox -j "${JOBS:-$(nproc)}"
fi

make test-windows WERROR=ON WINDOWS_BUILD_DIR=build-ci-windows \
  LINUX_SANDBOX="$(pwd)/$LINUX_BUILD/tools/sandbox/cfdi33-sandbox"

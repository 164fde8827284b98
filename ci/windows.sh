#!/bin/sh
# CI for the Windows build: the cross compilers and wine, the Windows
# dependencies (kept in a cache folder of the machine, so that later runs skip
# their build), the cross-build with warnings as errors, and the suites under
# wine. Runs on its own or from .ci/run.
# The Linux sandbox program is the dev preset's (build-dev), built if missing.
. "$(dirname "$0")/common.sh"

CFDI33_MINGW_DEPS_DIR=${CFDI33_MINGW_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/cfdi33/mingw-deps}
export CFDI33_MINGW_DEPS_DIR

# The C host test under wine talks to the Linux build's sandbox program.
LINUX_BUILD=build-dev
if [ ! -x "$LINUX_BUILD/tools/sandbox/cfdi33-sandbox" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target cfdi33-sandbox
fi

make test-windows WERROR=ON WINDOWS_BUILD_DIR=build-ci-windows \
  LINUX_SANDBOX="$(pwd)/$LINUX_BUILD/tools/sandbox/cfdi33-sandbox"

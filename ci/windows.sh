#!/bin/sh
# CI for the Windows build: the cross compilers and wine, the Windows
# dependencies (kept in a cache folder of the machine, so that later runs skip
# their build), the cross-build with warnings as errors, and the suites under
# wine. Runs on its own or from .ci/run.
set -eu
cd "$(dirname "$0")/.."

CFDI33_MINGW_DEPS_DIR=${CFDI33_MINGW_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/cfdi33/mingw-deps}
export CFDI33_MINGW_DEPS_DIR

make test-windows WERROR=ON WINDOWS_BUILD_DIR=build-ci-windows

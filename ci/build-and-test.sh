#!/bin/sh
# The release build with warnings as errors, then every test under ctest: the
# dev preset (cmake --preset dev && cmake --build --preset dev && ctest --preset dev).
#   ci/build-and-test.sh [BUILD_DIR]   (default build-ci)
. "$(dirname "$0")/common.sh"
build=${1:-build-ci}
./scripts/install-deps.sh
cmake --preset dev -B "$build"
cmake --build "$build" -j "$JOBS"
ctest --preset dev --test-dir "$build" -j "$JOBS"

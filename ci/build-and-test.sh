#!/bin/sh
# The release build with warnings as errors, then every test under ctest.
#   ci/build-and-test.sh [BUILD_DIR]   (default build-ci)
. "$(dirname "$0")/common.sh"
build=${1:-build-ci}
make test WERROR=ON BUILD_DIR="$build" JOBS="$JOBS"

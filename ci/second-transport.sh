#!/bin/sh
# The whole suite against cpprestsdk's http_client, the transport Windows
# builds use: a plain build with warnings as errors and every test, no
# sanitizers.
#   ci/second-transport.sh [BUILD_DIR]   (default build-ci-cpprest)
. "$(dirname "$0")/common.sh"
build=${1:-build-ci-cpprest}

cmake -S . -B "$build" -DCFDI33_WERROR=ON -DCFDI33_HTTP_TRANSPORT=cpprest
cmake --build "$build" -j "$JOBS"
cd "$build"
ctest --output-on-failure -j "$JOBS"

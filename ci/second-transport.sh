#!/bin/sh
# The whole suite against cpprestsdk's http_client, the transport Windows
# builds use: a plain build with warnings as errors and every test, no
# sanitizers. Runnable alone from the repository root:
#   ci/second-transport.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build-ci-cpprest}"
jobs="$(nproc)"

cmake -S . -B "$build" -DCFDI33_WERROR=ON -DCFDI33_HTTP_TRANSPORT=cpprest
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs"

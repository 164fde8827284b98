#!/bin/sh
# Every test under AddressSanitizer and UndefinedBehaviorSanitizer.
#   ci/sanitize-address.sh [BUILD_DIR]   (default build-ci-asan)
. "$(dirname "$0")/common.sh"
./scripts/sanitize.sh address "${1:-build-ci-asan}"

#!/bin/sh
# The concurrency tests under ThreadSanitizer.
#   ci/sanitize-thread.sh [BUILD_DIR]   (default build-ci-tsan)
. "$(dirname "$0")/common.sh"
./scripts/sanitize.sh thread "${1:-build-ci-tsan}"

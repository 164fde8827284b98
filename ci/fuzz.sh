#!/bin/sh
# Short libFuzzer runs with clang, after each target's saved crash inputs.
#   ci/fuzz.sh [BUILD_DIR [SECONDS_PER_TARGET]]   (default build-ci-fuzz 20)
. "$(dirname "$0")/common.sh"
./scripts/fuzz.sh "${1:-build-ci-fuzz}" "${2:-20}"

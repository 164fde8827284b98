#!/bin/sh
# Short libFuzzer runs with clang, after each target's saved crash inputs: the
# fuzz workflow preset, in build-fuzz.
#   ci/fuzz.sh [SECONDS_PER_TARGET]   (default 20)
. "$(dirname "$0")/common.sh"
./scripts/fuzz.sh "${1:-20}"

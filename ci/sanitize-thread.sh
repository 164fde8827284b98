#!/bin/sh
# The concurrency tests under ThreadSanitizer: the tsan workflow preset, in
# build-tsan.
. "$(dirname "$0")/common.sh"
./scripts/sanitize.sh thread

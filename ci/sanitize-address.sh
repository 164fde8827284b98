#!/bin/sh
# Every test under AddressSanitizer and UndefinedBehaviorSanitizer: the asan
# workflow preset, in build-asan.
. "$(dirname "$0")/common.sh"
./scripts/sanitize.sh address

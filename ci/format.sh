#!/bin/sh
# Every C++ file in the checked-in style.
. "$(dirname "$0")/common.sh"
./scripts/check-format.sh

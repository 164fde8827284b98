#!/bin/sh
# The Debian packages and locales the build and the tests need.
. "$(dirname "$0")/common.sh"
./scripts/install-deps.sh

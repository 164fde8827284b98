#!/bin/sh
# The Debian packages and locales the build and the tests need, and the
# cross compilers and wine of the Windows steps: the one step that installs.
. "$(dirname "$0")/common.sh"
./scripts/install-deps.sh
./scripts/install-deps.sh windows

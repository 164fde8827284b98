#!/bin/sh
# The release build with warnings as errors, then every test under ctest: the
# dev workflow preset, in build-dev. The packages come from ci/deps.sh; run
# alone, this step only names what is missing.
. "$(dirname "$0")/common.sh"
./scripts/install-deps.sh --check
cmake --workflow --preset dev

#!/bin/sh
# Builds the project with a sanitizer and runs its tests under it; any report
# fails. Usage: sanitize.sh address|thread
#
# Everything else is the asan and tsan presets of CMakePresets.json: the
# flags, the sanitizer's options (set for the build as well, which runs its own
# sanitized programs for the bash completion and the man pages), the targets
# and the tests. In asan, vptr is off: libcpprest's stream templates are
# instantiated both in it and in this project, and their type information does
# not match across the two, so every call into them would be reported. Its
# tests leave out the consumer test, which builds an unsanitized host against
# the installed library, and the Python and Mono hosts, which cannot load a
# sanitized library (the sanitizer's runtime must come first in a process, and
# their interpreters lack it). Only the concurrency tests run under tsan.
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
  address) preset=asan ;;
  thread) preset=tsan ;;
  *) echo "usage: $0 address|thread" >&2; exit 2 ;;
esac
# The workflow takes no -j: cmake --build and ctest read these instead.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-${JOBS:-$(nproc)}}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-${JOBS:-$(nproc)}}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
cmake --workflow --preset "$preset"

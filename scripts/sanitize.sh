#!/bin/sh
# Builds the project with a sanitizer and runs tests under it; any report
# fails. Usage: sanitize.sh address|thread BUILD_DIR
set -eu
kind="$1"
build="$2"
jobs="${JOBS:-$(nproc)}"

# The flags, the options of the sanitizer and the tests it runs are the asan and
# tsan presets of CMakePresets.json. In asan, vptr is off: libcpprest's stream
# templates are instantiated both in it and in this project, and their type
# information does not match across the two, so every call into them would be
# reported. Its tests leave out the consumer test, which builds an unsanitized
# host against the installed library, and the Python and Mono hosts, which
# cannot load a sanitized library (the sanitizer's runtime must come first in
# a process, and their interpreters lack it).
case "$kind" in
  address) preset=asan ;;
  thread) preset=tsan ;;
  *) echo "unknown sanitizer: $kind" >&2; exit 2 ;;
esac
# The build runs its own sanitized programs too (the bash completion and the
# man pages come from them); they read the suppressions the test presets give.
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/tsan.supp"

cmake --preset "$preset" -B "$build"
if [ "$kind" = thread ]; then
  # Only the concurrency tests run under ThreadSanitizer.
  cmake --build "$build" -j "$jobs" --target stamping_concurrency_tests cancellation_tests seal_tests validation_tests \
    cfdi33-cli cli_program_tests cli_unit_tests
else
  cmake --build "$build" -j "$jobs"
fi

ctest --preset "$preset" --test-dir "$build" -j "$jobs"

#!/bin/sh
# Builds the project with a sanitizer and runs tests under it; any report
# fails. Usage: sanitize.sh address|thread BUILD_DIR
set -eu
kind="$1"
build="$2"
jobs="${JOBS:-$(nproc)}"

case "$kind" in
  address)
    # vptr is off: libcpprest's stream templates are instantiated both in it and
    # in this project, and their type information does not match across the
    # two, so every call into them would be reported.
    flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all -fno-omit-frame-pointer"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp"
    ;;
  thread)
    flags="-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/tsan.supp"
    ;;
  *) echo "unknown sanitizer: $kind" >&2; exit 2 ;;
esac

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCFDI33_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
if [ "$kind" = thread ]; then
  # Only the concurrency tests run under ThreadSanitizer.
  cmake --build "$build" -j "$jobs" --target stamping_concurrency_tests cancellation_tests seal_tests validation_tests \
    cfdi33-cli cli_program_tests cli_unit_tests
else
  cmake --build "$build" -j "$jobs"
fi

cd "$build"
if [ "$kind" = thread ]; then
  ctest --output-on-failure -j "$jobs" -R "Concurren|Threads"
else
  # The consumer test builds an unsanitized host against the installed library;
  # the Python and Mono hosts cannot load a sanitized library (the sanitizer's
  # runtime must come first in a process, and their interpreters lack it).
  ctest --output-on-failure -j "$jobs" -E "^(consumer\.|chost\.(python|csharp))"
fi

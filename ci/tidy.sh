#!/bin/sh
# clang-tidy over the library, the signing module and the tools, from the
# compile commands of a build (configured here when it has none).
#   ci/tidy.sh [BUILD_DIR]   (default build-ci)
. "$(dirname "$0")/common.sh"
build=${1:-build-ci}
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -DCFDI33_WERROR=ON >/dev/null
fi
run-clang-tidy-14 -p "$build" -quiet -j "$JOBS" -extra-arg=-Wno-unknown-warning-option \
  "$(pwd)/(src|signer|tools)/.*\.cpp\$" > "$build/clang-tidy.log" 2>&1 || {
  grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u
  exit 1
}

#!/bin/sh
# clang-tidy over the library, the signing module and the tools, from the
# compile commands of a clang configuration, so every flag is one clang knows:
# the tidy configure preset, in build-tidy (configured, not built).
. "$(dirname "$0")/common.sh"
build="build-tidy"
cmake --preset tidy >/dev/null
run-clang-tidy-14 -p "$build" -quiet -j "$JOBS" \
  "$(pwd)/(src|signer|tools)/.*\.cpp\$" > "$build/clang-tidy.log" 2>&1 || {
  grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u
  exit 1
}

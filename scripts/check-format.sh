#!/bin/sh
# Fails when a C++ file of the project differs from the checked-in style.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror

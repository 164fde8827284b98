# Sourced by every ci/ script: runs from the repository root and takes the
# parallelism from JOBS (default: every processor). The workflow presets take
# no -j, so cmake --build and ctest read it from their own variables.
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
CMAKE_BUILD_PARALLEL_LEVEL=$JOBS
CTEST_PARALLEL_LEVEL=$JOBS
export JOBS CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

# Sourced by every ci/ script: runs from the repository root and takes the
# parallelism from JOBS (default: every processor).
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export JOBS

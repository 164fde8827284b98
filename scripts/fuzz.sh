#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the fuzz workflow preset, in
# build-fuzz) and runs each for a bounded time.
#   scripts/fuzz.sh SECONDS_PER_TARGET
# Each target first replays its saved crash inputs (fuzz/regressions/<target>),
# then fuzzes from its seed corpus (fuzz/corpus/<target>); new inputs go to
# build-fuzz/fuzz-corpus, crashes to build-fuzz/fuzz-artifacts. Exits non-zero
# when any target crashed.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 SECONDS_PER_TARGET" >&2
    exit 2
fi
seconds=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$source_dir/build-fuzz
cd "$source_dir"

# The workflow takes no -j: cmake --build reads this instead.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-${JOBS:-$(nproc)}}
cmake --workflow --preset fuzz >/dev/null
# The targets are fuzz/CMakeLists.txt's list, as built.
mapfile -t targets < <(find "$build_dir/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "fuzz: no target in $build_dir/fuzz" >&2
    exit 1
fi

mkdir -p "$build_dir/fuzz-artifacts"
failed=()
for target in "${targets[@]}"; do
    binary="$build_dir/fuzz/$target"
    regressions="$source_dir/fuzz/regressions/$target"
    if [[ -d $regressions ]] && compgen -G "$regressions/*" >/dev/null; then
        echo "== $target: replaying saved crash inputs"
        if ! "$binary" "$regressions"/*; then
            failed+=("$target (saved input in fuzz/regressions/$target)")
            continue
        fi
    fi
    echo "== $target: fuzzing for ${seconds}s"
    mkdir -p "$build_dir/fuzz-corpus/$target"
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build_dir/fuzz-artifacts/$target-" \
        "$build_dir/fuzz-corpus/$target" "$source_dir/fuzz/corpus/$target"; then
        failed+=("$target")
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: crashes in: ${failed[*]} (inputs in $build_dir/fuzz-artifacts)" >&2
    exit 1
fi
echo "fuzz: no crash in ${#targets[@]} targets"

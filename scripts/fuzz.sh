#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET
# Each target first replays its saved crash inputs (fuzz/regressions/<target>),
# then fuzzes from its seed corpus (fuzz/corpus/<target>); new inputs go to
# BUILD_DIR/fuzz-corpus, crashes to BUILD_DIR/fuzz-artifacts. Exits non-zero
# when any target crashed.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR SECONDS_PER_TARGET" >&2
    exit 2
fi
build_dir=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=(fuzz_stamp_reply fuzz_resources_reply fuzz_cancellation_document fuzz_host_text)

# The fuzz preset: clang-14 unless CC and CXX name another clang.
cmake --preset fuzz -S "$source_dir" -B "$build_dir" \
    -DCMAKE_C_COMPILER="${CC:-clang-14}" -DCMAKE_CXX_COMPILER="${CXX:-clang++-14}" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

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

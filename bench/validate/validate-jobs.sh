#!/usr/bin/env bash
# How `cfdi33 validate --jobs N` scales: the same 2,000 sealed CFDI 4.0
# documents (the demo's invoice, each with its own Folio and Fecha) checked
# with every check at 1, 2, 4 and 8 jobs (or the JOBS given), each a whole
# process run, the job counts in turn round by round with a run that checks
# one document (the start-up: loading, compiling the schemas); medians.
# Prints, per job count, the whole run, the documents a second, the speed-up
# over one job and its share of linear (speed-up / jobs), the last two also
# with the start-up taken off, as the seal batch's scaling is judged.
#   bench/validate/validate-jobs.sh BUILD_DIR [ROUNDS] [JOBS...]
# Run it under taskset to choose the cores (taskset -c 0-7 ...).
set -euo pipefail
. "$(dirname "$0")/../../scripts/bench-invoices.sh"

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [ROUNDS] [JOBS...]" >&2
    exit 2
fi
build_dir=$1
rounds=${2:-7}
shift $(($# > 1 ? 2 : 1))
jobs_list=("$@")
[[ ${#jobs_list[@]} -gt 0 ]] || jobs_list=(1 2 4 8)
here=$(cd "$(dirname "$0")/../.." && pwd)
cli=${CFDI33_BENCH_CLI:-$build_dir/tools/cli/cfdi33}
[[ -x $cli ]] || { echo "bench: $cli is missing; build the project first" >&2; exit 1; }

csd="$here/testdata/csd/EKU9003173C9_30001000000500003416"
password="$here/testdata/csd/password.txt"
registry="$here/tools/sandbox/data/rfc-registry.csv"
count=2000
# Every document is dated inside the 72 hours before this stamping time.
now=2023-06-19T00:00:00

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_invoices "$here" "$work/in" $count J
"$cli" --quiet seal --jobs 8 --no-validate --cert "$csd.cer" --key "$csd.key" \
    --password-file "$password" --out "$work/sealed" "$work/in" >/dev/null

mkdir "$work/one"
cp "$work/sealed/invoice-0001.xml" "$work/one/"

validate() {  # JOBS [FOLDER]
    "$cli" --quiet validate --jobs "$1" --now "$now" --registry "$registry" "${2:-$work/sealed}" >/dev/null
}
# A refused document would be measured short.
validate 4 || { echo "bench: the sealed documents do not all pass validation" >&2; exit 1; }

seconds() {  # JOBS [FOLDER]
    local start end
    start=$(date +%s%N)
    validate "$@"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

for round in $(seq "$rounds"); do
    seconds 1 "$work/one" >>"$work/start.times"
    line="bench: round $round: start-up $(tail -n 1 "$work/start.times") s,"
    for jobs in "${jobs_list[@]}"; do
        seconds "$jobs" >>"$work/$jobs.times"
        line+=" $jobs jobs $(tail -n 1 "$work/$jobs.times") s,"
    done
    echo "${line%,}" >&2
done

one=$(median "$work/${jobs_list[0]}.times")
start=$(median "$work/start.times")
echo "start-up (one document, 1 job): $start s"
printf 'jobs\tseconds\tdocuments/s\tspeed-up\tshare of linear\tspeed-up after start-up\tshare of linear after start-up\n'
for jobs in "${jobs_list[@]}"; do
    awk -v jobs="$jobs" -v first="${jobs_list[0]}" -v one="$one" -v s="$(median "$work/$jobs.times")" \
        -v start="$start" -v count=$count 'BEGIN {
        speedup = one / s
        net = (one - start) / (s - start)
        printf "%d\t%.3f\t%.1f\t%.2f\t%.2f\t%.2f\t%.2f\n", jobs, s, count / s, speedup,
            speedup * first / jobs, net, net * first / jobs
    }'
done

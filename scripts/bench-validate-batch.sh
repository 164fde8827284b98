#!/usr/bin/env bash
# Validating against sealing, the same 500 CFDI 4.0 documents (the demo's
# invoice, each with its own Folio and Fecha), each a whole process run at one
# job, interleaved round by round: `cfdi33 seal --no-validate` (sealing
# alone), `cfdi33 validate` of the sealed documents (every check, the seal's
# included), `cfdi33 validate --no-seal-check`, and `cfdi33 seal` (sealing
# with its check first). Medians are printed as rows of the bench table
# (scripts/bench.sh). Goal: validating a document costs no more than sealing
# it.
#   scripts/bench-validate-batch.sh BUILD_DIR [ROUNDS]
set -euo pipefail
. "$(dirname "$0")/bench-invoices.sh"

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD_DIR [ROUNDS]" >&2
    exit 2
fi
build_dir=$1
rounds=${2:-7}
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$build_dir/tools/cli/cfdi33"
[[ -x $cli ]] || { echo "bench: $cli is missing; build the project first" >&2; exit 1; }

csd="$here/testdata/csd/EKU9003173C9_30001000000500003416"
password="$here/testdata/csd/password.txt"
registry="$here/tools/sandbox/data/rfc-registry.csv"
count=500
# Every document is dated inside the 72 hours before this stamping time.
now=2023-06-19T00:00:00

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_invoices "$here" "$work/in" $count V

seal() {  # OUT [--no-validate]
    "$cli" --quiet seal --jobs 1 --now "$now" --registry "$registry" ${2:-} --cert "$csd.cer" \
        --key "$csd.key" --password-file "$password" --out "$1" "$work/in" >/dev/null
}
validate() {  # [--no-seal-check]
    "$cli" --quiet validate --jobs 1 --now "$now" --registry "$registry" ${1:-} "$work/sealed" >/dev/null
}

# The documents to validate, and a check that every one of them passes: a
# refused document would stop early and be measured short.
seal "$work/sealed"
validate || { echo "bench: the sealed documents do not all pass validation" >&2; exit 1; }

seconds() {  # MODE
    local out="$work/out" start end
    rm -rf "$out"
    start=$(date +%s%N)
    case $1 in
        seal) seal "$out" --no-validate ;;
        validate) validate ;;
        validate-unsealed) validate --no-seal-check ;;
        checked-seal) seal "$out" ;;
    esac
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

for round in $(seq "$rounds"); do
    for mode in seal validate validate-unsealed checked-seal; do
        seconds "$mode" >>"$work/$mode.times"
    done
    echo "bench: round $round: seal $(tail -n 1 "$work/seal.times") s, validate $(tail -n 1 "$work/validate.times") s, validate --no-seal-check $(tail -n 1 "$work/validate-unsealed.times") s, seal with its check $(tail -n 1 "$work/checked-seal.times") s" >&2
done

seal_s=$(median "$work/seal.times")
validate_s=$(median "$work/validate.times")
unsealed_s=$(median "$work/validate-unsealed.times")
checked_s=$(median "$work/checked-seal.times")
awk -v count=$count -v rounds="$rounds" -v seal="$seal_s" -v validate="$validate_s" \
    -v unsealed="$unsealed_s" -v checked="$checked_s" 'BEGIN {
    printf "validate batch documents/s, %d CFDI 4.0, every check, 1 job (vs seal --no-validate), median of %d\t%.1f\t%.1f\t%.3f\t>= 1.0\t%s\n",
        count, rounds, count / validate, count / seal, seal / validate, (validate <= seal) ? "yes" : "no"
    printf "validate --no-seal-check batch documents/s (vs seal --no-validate)\t%.1f\t%.1f\t%.3f\t>= 1.0\t%s\n",
        count / unsealed, count / seal, seal / unsealed, (unsealed <= seal) ? "yes" : "no"
    printf "seal batch documents/s with its check (vs seal --no-validate)\t%.1f\t%.1f\t%.3f\t-\t-\n",
        count / checked, count / seal, seal / checked
}'

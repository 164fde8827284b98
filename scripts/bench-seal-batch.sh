#!/usr/bin/env bash
# Batch sealing side by side with a PHP sealer: the same 500 CFDI 4.0
# documents sealed by `cfdi33 seal --jobs 1`, by bench/seal/php-sealer.php
# (DOMDocument, XSLTProcessor, openssl_sign) and by `cfdi33 seal --jobs N`,
# each a whole process run, interleaved round by round with a run that seals
# one document (the start-up: loading, the CSD, compiling the transform);
# medians are printed as rows of the bench table (scripts/bench.sh).
#   scripts/bench-seal-batch.sh BUILD_DIR [ROUNDS] [JOBS]
# JOBS defaults to the CPUs the script may run on (taskset narrows them).
# Needs Debian's php-cli and php-xml.
set -euo pipefail
. "$(dirname "$0")/bench-invoices.sh"

if [[ $# -lt 1 || $# -gt 3 ]]; then
    echo "usage: $0 BUILD_DIR [ROUNDS] [JOBS]" >&2
    exit 2
fi
build_dir=$1
rounds=${2:-7}
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$build_dir/tools/cli/cfdi33"
[[ -x $cli ]] || { echo "bench: $cli is missing; build the project first" >&2; exit 1; }
if ! php -r 'exit(class_exists("XSLTProcessor") && function_exists("openssl_sign") ? 0 : 1);' 2>/dev/null; then
    echo "bench: the PHP sealer needs PHP with XSL and OpenSSL: apt-get install php-cli php-xml" >&2
    exit 1
fi

csd="$here/testdata/csd/EKU9003173C9_30001000000500003416"
password="$here/testdata/csd/password.txt"
transform="$here/tools/seal/xslt/www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/cadenaoriginal_4_0.xslt"
count=500

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 500 distinct documents: the CFDI 4.0 sample without its seal, each with its
# own Folio and Fecha (a second apart, inside the test CSD's validity).
make_invoices "$here" "$work/in" $count B
mkdir "$work/first"
cp "$work/in/invoice-0001.xml" "$work/first/"

run_cfdi33() {  # JOBS OUT [IN]
    "$cli" --quiet seal --jobs "$1" --cert "$csd.cer" --key "$csd.key" --password-file "$password" \
        --out "$2" "${3:-$work/in}" >/dev/null
}
run_php() {  # OUT
    mkdir -p "$1"
    php "$here/bench/seal/php-sealer.php" "$transform" "$csd.cer" "$csd.key" "$password" "$work/in" "$1"
}

# Both do the same work: every document gets the same Sello from each.
run_cfdi33 1 "$work/check-cfdi33"
run_php "$work/check-php"
for file in "$work"/in/*.xml; do
    name=$(basename "$file")
    ours=$(grep -o ' Sello="[^"]*"' "$work/check-cfdi33/$name")
    theirs=$(grep -o ' Sello="[^"]*"' "$work/check-php/$name")
    [[ -n $ours && $ours == "$theirs" ]] || { echo "bench: $name is sealed differently by the two" >&2; exit 1; }
done
echo "bench: the $count documents get the same Sello from cfdi33 and from the PHP sealer" >&2

# Seconds of one whole run, into a fresh output folder each time.
seconds() {  # MODE
    local out="$work/out" start end
    rm -rf "$out"
    start=$(date +%s%N)
    case $1 in
        one) run_cfdi33 1 "$out" ;;
        php) run_php "$out" ;;
        many) run_cfdi33 "$jobs" "$out" ;;
        start) run_cfdi33 1 "$out" "$work/first" ;;
    esac
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

for round in $(seq "$rounds"); do
    for mode in one php many start; do
        seconds "$mode" >>"$work/$mode.times"
    done
    echo "bench: round $round: jobs 1 $(tail -n 1 "$work/one.times") s, php $(tail -n 1 "$work/php.times") s, jobs $jobs $(tail -n 1 "$work/many.times") s, one document $(tail -n 1 "$work/start.times") s" >&2
done

one=$(median "$work/one.times")
php=$(median "$work/php.times")
many=$(median "$work/many.times")
start=$(median "$work/start.times")
# Scaling is judged on the documents' share of the runs: the start-up is the
# same for every job count and is what one process of either kind pays once.
awk -v count=$count -v one="$one" -v php="$php" -v many="$many" -v start="$start" -v jobs="$jobs" -v rounds="$rounds" 'BEGIN {
    rate_one = count / one; rate_php = count / php; rate_many = count / many
    printf "seal batch documents/s, %d CFDI 4.0, 1 job (vs PHP sealer), median of %d\t%.1f\t%.1f\t%.3f\t>= 1.0\t%s\n",
        count, rounds, rate_one, rate_php, rate_one / rate_php, (rate_one >= rate_php) ? "yes" : "no"
    printf "seal batch documents/s, %d jobs, whole run (vs 1 job)\t%.1f\t%.1f\t%.3f\t(start-up %.3f s)\t-\n",
        jobs, rate_many, rate_one, rate_many / rate_one, start
    docs_one = (count - 1) / (one - start); docs_many = (count - 1) / (many - start)
    efficiency = docs_many / (jobs * docs_one)
    printf "seal batch documents/s after start-up, %d jobs (vs %d x 1 job)\t%.1f\t%.1f\t%.3f\t>= 0.8 (near-linear)\t%s\n",
        jobs, jobs, docs_many, jobs * docs_one, efficiency, (efficiency >= 0.8) ? "yes" : "no"
}'

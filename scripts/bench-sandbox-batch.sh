#!/usr/bin/env bash
# The CLI's stamp batch against the sandbox: 600 distinct CFDI 4.0 documents
# stamped by `cfdi33 stamp` (its default jobs) against a fresh sandbox each
# round, the whole run timed. With a second sandbox program the two are run
# round by round, interleaved, so that a change to the sandbox is measured
# side by side with the build before it.
#   scripts/bench-sandbox-batch.sh BUILD_DIR [ROUNDS] [OTHER_SANDBOX_PROGRAM]
set -euo pipefail

if [[ $# -lt 1 || $# -gt 3 ]]; then
    echo "usage: $0 BUILD_DIR [ROUNDS] [OTHER_SANDBOX_PROGRAM]" >&2
    exit 2
fi
build_dir=$1
rounds=${2:-5}
other=${3:-}
here=$(cd "$(dirname "$0")/.." && pwd)
cli="$build_dir/tools/cli/cfdi33"
sandbox="$build_dir/tools/sandbox/cfdi33-sandbox"
for program in "$cli" "$sandbox" ${other:+"$other"}; do
    [[ -x $program ]] || { echo "bench: $program is missing; build the project first" >&2; exit 1; }
done

csd="$here/testdata/csd/EKU9003173C9_30001000000500003416"
count=600
work=$(mktemp -d)
sandbox_pid=
cleanup() {
    if [[ -n $sandbox_pid ]]; then kill "$sandbox_pid" 2>/dev/null || true; wait "$sandbox_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Dated a minute back in central Mexico time (UTC-06:00), a second apart
# further back each: a service stamps only documents of the last 72 hours.
mkdir "$work/unsealed" "$work/in"
sed -E 's/ (Sello|NoCertificado|Certificado)="[^"]*"//g' \
    "$here/testdata/cfdi/cfdi40-sealed-unstamped-EKU9003173C9.xml" >"$work/template.xml"
base=$(date -u -d '-6 hours -2 minutes' +%s)
for i in $(seq $count); do
    fecha=$(date -u -d "@$((base - i))" +%Y-%m-%dT%H:%M:%S)
    sed -E -e "2s/Folio=\"[^\"]*\"/Folio=\"S$(printf %06d "$i")\"/" -e "2s/Fecha=\"[^\"]*\"/Fecha=\"$fecha\"/" \
        "$work/template.xml" >"$work/unsealed/invoice-$(printf %04d "$i").xml"
done
"$cli" --quiet seal --cert "$csd.cer" --key "$csd.key" --password-file "$here/testdata/csd/password.txt" \
    --out "$work/in" "$work/unsealed" >/dev/null
[[ $(ls "$work/in" | wc -l) -eq $count ]] || { echo "bench: the documents were not sealed" >&2; exit 1; }
printf 'bench-token-%s\n' "$$" >"$work/token"

seconds() {  # SANDBOX_PROGRAM
    local out="$work/out" start end url
    rm -rf "$out"
    "$1" --listen 127.0.0.1:0 --token-file "$work/token" --balance 100000 >"$work/sandbox.out" 2>"$work/sandbox.err" &
    sandbox_pid=$!
    for _ in $(seq 100); do
        url=$(head -n 1 "$work/sandbox.out")
        [[ -n $url ]] && break
        sleep 0.05
    done
    [[ -n $url ]] || { echo "bench: the sandbox printed no URL" >&2; exit 1; }
    start=$(date +%s%N)
    "$cli" --quiet stamp --url "$url" --token-file "$work/token" --out "$out" "$work"/in/*.xml >/dev/null
    end=$(date +%s%N)
    kill "$sandbox_pid"
    wait "$sandbox_pid" || true
    sandbox_pid=
    [[ $(ls "$out" | wc -l) -eq $count ]] || { echo "bench: not every document was stamped" >&2; exit 1; }
    awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

for round in $(seq "$rounds"); do
    seconds "$sandbox" >>"$work/this.times"
    line="bench: round $round: this sandbox $(tail -n 1 "$work/this.times") s"
    if [[ -n $other ]]; then
        seconds "$other" >>"$work/other.times"
        line+=", the other $(tail -n 1 "$work/other.times") s"
    fi
    echo "$line" >&2
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
this=$(median "$work/this.times")
if [[ -n $other ]]; then
    that=$(median "$work/other.times")
    awk -v count=$count -v this="$this" -v that="$that" -v rounds="$rounds" 'BEGIN {
        printf "stamp batch of %d against the sandbox, s, median of %d (vs the other sandbox)\t%.3f\t%.3f\t%.3f\n",
            count, rounds, this, that, this / that }'
else
    awk -v count=$count -v this="$this" -v rounds="$rounds" 'BEGIN {
        printf "stamp batch of %d against the sandbox, s, median of %d\t%.3f\n", count, rounds, this }'
fi

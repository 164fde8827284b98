#!/usr/bin/env bash
# Runs the benchmarks of a build made with CFDI33_BUILD_BENCH=ON and prints
# the table of ratios; `make bench` calls it with its build directories.
#   scripts/bench.sh BUILD_DIR [SECOND_TRANSPORT_BUILD_DIR]
# A sandbox started here on 127.0.0.1 with a fresh token answers one stamp;
# its reply is then served by the canned-reply server, which every call
# benchmark runs against, so the server is never the bottleneck. The call
# benchmarks of a second build (another CFDI33_HTTP_TRANSPORT) run against the
# same server. When nginx is installed (nginx-light), the library's call
# benchmarks run against an nginx on 127.0.0.1 that serves the same reply as
# well. The servers are stopped by their pids when the script ends.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD_DIR [SECOND_TRANSPORT_BUILD_DIR]" >&2
    exit 2
fi
build_dir=$1
second_dir=${2:-}
sandbox_program="$build_dir/tools/sandbox/cfdi33-sandbox"
for program in "$sandbox_program" "$build_dir/bench/call_bench" "$build_dir/bench/reply_bench" \
               "$build_dir/bench/signing/signing_bench" "$build_dir/bench/seal/seal_bench" \
               "$build_dir/bench/canned_reply_server" ${second_dir:+"$second_dir/bench/call_bench"}; do
    [[ -x $program ]] || { echo "bench: $program is missing; build with -DCFDI33_BUILD_BENCH=ON" >&2; exit 1; }
done

work=$(mktemp -d)
sandbox_pid=
canned_pid=
nginx_pid=
cleanup() {
    for pid in $sandbox_pid $canned_pid $nginx_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 10 s for the server PID to print its base URL on the first line
# of OUTPUT_PREFIX.out and prints it; when none comes, shows OUTPUT_PREFIX.err
# and fails.   await_url PID OUTPUT_PREFIX NAME
await_url() {
    local pid=$1 output=$2 name=$3 url
    for _ in $(seq 100); do
        [[ -s $output.out ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    url=$(head -n 1 "$output.out")
    if [[ $url != http://127.0.0.1:* ]]; then
        echo "bench: $name did not start:" >&2
        cat "$output.err" >&2
        return 1
    fi
    echo "$url"
}

umask 077
echo "bench-$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" > "$work/token"
# As many sandbox workers as client threads, so the clients are what is measured.
# Its clock is set within the sample's date window, which a real clock has left.
"$sandbox_program" --listen 127.0.0.1:0 --token-file "$work/token" --threads 16 \
    --balance 1000000 --now 2023-06-19T03:00:00Z >"$work/sandbox.out" 2>"$work/sandbox.err" &
sandbox_pid=$!
base_url=$(await_url "$sandbox_pid" "$work/sandbox" "the sandbox")

"$build_dir/bench/call_bench" "$base_url" "$work/token" reply "$work/reply.http"
"$build_dir/bench/canned_reply_server" "$work/reply.http" 16 >"$work/canned.out" 2>"$work/canned.err" &
canned_pid=$!
canned_url=$(await_url "$canned_pid" "$work/canned" "the canned-reply server")

rows="$work/rows"
: >"$rows"
# Memory first, in a process of its own, before other runs raise the peak.
for mode in memory latency throughput; do
    echo "bench: $mode against $canned_url" >&2
    "$build_dir/bench/call_bench" "$canned_url" "$work/token" "$mode" >>"$rows"
done
if [[ -n $second_dir ]]; then
    for mode in latency throughput; do
        echo "bench: $mode of $second_dir against $canned_url" >&2
        "$second_dir/bench/call_bench" "$canned_url" "$work/token" "$mode" >>"$rows"
    done
fi

# nginx serves the reply body as a static file (405 on a post turned into the
# file itself), one request per connection, a worker per CPU. It takes a fixed
# port, so free ones are tried until one binds. Sets nginx_url and nginx_pid.
start_nginx() {
    local port
    mkdir -p "$work/nginx/site/api" "$work/nginx/temp"
    sed '1,/^\r$/d' "$work/reply.http" >"$work/nginx/site/api/Stamping"
    # nginx's workers run as another user when it is started as root: they may
    # pass through the work folder (whose files stay private) to the reply.
    chmod o+x "$work" "$work/nginx"
    chmod -R o+rX "$work/nginx/site"
    for _ in $(seq 20); do
        port=$((20000 + RANDOM % 40000))
        cat >"$work/nginx/nginx.conf" <<EOF_NGINX
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    keepalive_timeout 0;
    client_body_temp_path $work/nginx/temp;
    server {
        listen 127.0.0.1:$port;
        root $work/nginx/site;
        default_type application/json;
        charset utf-8;
        charset_types application/json;
        location / { error_page 405 =200 \$uri; }
    }
}
EOF_NGINX
        nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" >/dev/null 2>>"$work/nginx/start.err" &
        nginx_pid=$!
        sleep 0.5
        if kill -0 "$nginx_pid" 2>/dev/null; then
            nginx_url="http://127.0.0.1:$port"
            return 0
        fi
        wait "$nginx_pid" 2>/dev/null || true
        nginx_pid=
    done
    echo "bench: nginx did not start:" >&2
    cat "$work/nginx/start.err" >&2
    return 1
}

if command -v nginx >/dev/null; then
    start_nginx
    for mode in latency throughput; do
        echo "bench: $mode against nginx at $nginx_url" >&2
        "$build_dir/bench/call_bench" "$nginx_url" "$work/token" "$mode" |
            sed 's/^/nginx: /' >>"$rows"
    done
else
    echo "bench: nginx is not installed (apt-get install nginx-light); its rows are left out" >&2
fi

# Google Benchmark CSV rows: "name",iterations,real_time,cpu_time,time_unit,...
# Prints the real time of one benchmark in nanoseconds.
nanoseconds() {
    awk -F, -v name="\"$2\"" '$1 == name {
        factor = ($5 == "ns") ? 1 : ($5 == "us") ? 1e3 : ($5 == "ms") ? 1e6 : 1e9
        printf "%.1f\n", $3 * factor }' "$1"
}

echo "bench: reply reading" >&2
"$build_dir/bench/reply_bench" --benchmark_format=csv --benchmark_min_time=1 >"$work/replies.csv" 2>/dev/null
for reply in ResponseList PendingRequests; do
    small=$(nanoseconds "$work/replies.csv" "BM_$reply/1000")
    large=$(nanoseconds "$work/replies.csv" "BM_$reply/10000")
    awk -v small="$small" -v large="$large" -v name="$reply" 'BEGIN {
        per_small = small / 1000 / 1000; per_large = large / 10000 / 1000
        ratio = per_large / per_small
        printf "%s read, us per element at 10,000 (vs at 1,000)\t%.3f\t%.3f\t%.3f\t<= 1.25 (linear)\t%s\n",
            name, per_large, per_small, ratio, ratio <= 1.25 ? "yes" : "no" }' >>"$rows"
done

echo "bench: signing" >&2
"$build_dir/bench/signing/signing_bench" --benchmark_format=csv --benchmark_min_time=1 >"$work/signing.csv" 2>/dev/null
sign=$(nanoseconds "$work/signing.csv" BM_SignFile)
floor=$(nanoseconds "$work/signing.csv" BM_OpenSslFloor)
awk -v sign="$sign" -v floor="$floor" 'BEGIN {
    ratio = sign / floor
    printf "sign_file us per call (vs OpenSSL floor)\t%.1f\t%.1f\t%.3f\t<= 1.3\t%s\n",
        sign / 1000, floor / 1000, ratio, ratio <= 1.3 ? "yes" : "no" }' >>"$rows"

echo "bench: sealing" >&2
# Interleaved repetitions, medians: both see the same load on a shared machine.
"$build_dir/bench/seal/seal_bench" --benchmark_format=csv --benchmark_min_time=0.3 \
    --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true >"$work/seal.csv" 2>/dev/null
seal=$(nanoseconds "$work/seal.csv" BM_Seal/real_time_median)
floor=$(nanoseconds "$work/seal.csv" BM_Floor/real_time_median)
awk -v seal="$seal" -v floor="$floor" 'BEGIN {
    ratio = seal / floor
    printf "seal documents/s, CFDI 4.0 (vs libxslt + OpenSSL floor)\t%.1f\t%.1f\t%.3f\t<= 1.2 (time)\t%s\n",
        1e9 / seal, 1e9 / floor, ratio, ratio <= 1.2 ? "yes" : "no" }' >>"$rows"

echo "bench: batch sealing against the PHP sealer" >&2
if command -v php >/dev/null; then
    "$(dirname "$0")/bench-seal-batch.sh" "$build_dir" >>"$rows"
else
    echo "bench: php is not installed (apt-get install php-cli php-xml); the batch sealing rows are left out" >&2
fi

echo "bench: validating against sealing" >&2
"$build_dir/bench/validate/validate_bench" --benchmark_format=csv --benchmark_min_time=0.3 \
    --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true >"$work/validate.csv" 2>/dev/null
seal=$(nanoseconds "$work/validate.csv" BM_Seal/real_time_median)
every=$(nanoseconds "$work/validate.csv" BM_Validate/1/real_time_median)
unsealed=$(nanoseconds "$work/validate.csv" BM_Validate/0/real_time_median)
awk -v seal="$seal" -v every="$every" -v unsealed="$unsealed" 'BEGIN {
    printf "validate documents/s, CFDI 4.0, every check (vs sealing it)\t%.1f\t%.1f\t%.3f\t<= 1.0 (time)\t%s\n",
        1e9 / every, 1e9 / seal, every / seal, every <= seal ? "yes" : "no"
    printf "validate documents/s, CFDI 4.0, seal checks off (vs sealing it)\t%.1f\t%.1f\t%.3f\t<= 1.0 (time)\t%s\n",
        1e9 / unsealed, 1e9 / seal, unsealed / seal, unsealed <= seal ? "yes" : "no" }' >>"$rows"
"$(dirname "$0")/bench-validate-batch.sh" "$build_dir" >>"$rows"

echo
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(date -u +%Y-%m-%dT%H:%MZ)"
awk -F'\t' 'BEGIN { printf "%-62s %12s %12s %8s %-18s %s\n", "figure", "measured", "baseline", "ratio", "goal", "met" }
            { printf "%-62s %12s %12s %8s %-18s %s\n", $1, $2, $3, $4, $5, $6 }' "$rows"

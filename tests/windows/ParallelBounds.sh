#!/bin/sh
# Many host processes at once against replies the transport must abandon or
# time out (302, a body past the ceiling, silence, a slow drip): each process
# must end on its own, with the right outcome for every post.
#   ParallelBounds.sh PYTHON3 EMULATOR PROGRAM PROCESSES WORK_DIR
set -eu
python=$1
emulator=$2
program=$3
processes=$4
work=$5
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
rm -f "$work/port" "$work"/host-*.log

"$python" "$here/misbehaving_server.py" >"$work/port" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
tries=0
until [ -s "$work/port" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "the server did not start" >&2; exit 1; }
  sleep 0.1
done
url="http://127.0.0.1:$(cat "$work/port")"

# Several abandoned replies in one process: a transfer's late clean-up must
# not reach the next one. A process past its bound is stopped by timeout(1)
# and counts as hung.
paths="/redirect /oversize /redirect /silent /oversize /redirect /drip /oversize /redirect"
pids=""
i=0
while [ "$i" -lt "$processes" ]; do
  timeout 120 $emulator "$program" "$url" $paths >"$work/host-$i.log" 2>&1 &
  pids="$pids $!"
  i=$((i + 1))
done
failed=0
i=0
for pid in $pids; do
  if ! wait "$pid"; then
    echo "host $i failed or hung:" >&2
    cat "$work/host-$i.log" >&2
    failed=1
  fi
  i=$((i + 1))
done
exit "$failed"

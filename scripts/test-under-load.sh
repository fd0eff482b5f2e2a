#!/usr/bin/env bash
# scripts/test-under-load.sh [build dir]: the whole test suite (scripts/test.sh) while
# stress-ng keeps every core busy, as CI's machine may be. The build comes first, without
# the load. VELLUMAR_CORES (e.g. "0,1") pins both the suite and the load to those cores,
# as on a CI machine with two; VELLUMAR_LOAD_PER_CORE busy workers per core (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/test.sh "$dir" --build-only

pin=()
[ -n "${VELLUMAR_CORES:-}" ] && pin=(taskset -c "$VELLUMAR_CORES")
cores=$("${pin[@]}" nproc)
workers=$((cores * ${VELLUMAR_LOAD_PER_CORE:-1}))

"${pin[@]}" stress-ng --cpu "$workers" --cpu-method all --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null || true' EXIT
echo "== the test suite on $cores core(s) kept busy by $workers stress-ng worker(s)"
start=$SECONDS
status=0
"${pin[@]}" scripts/test.sh "$dir" || status=$?
echo "== the test suite under load took $((SECONDS - start)) s (status $status)"
exit "$status"

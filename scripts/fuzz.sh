#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS | --build-only]: builds every fuzz target with clang, the core
# library instrumented for coverage and under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs each target for SECONDS (default 60) over its seed corpus, one target a core at a
# time; --build-only stops after the build. Non-zero when a target finds a crash, a hang or a
# bad read. New inputs it finds go to build-fuzz/corpus/, not into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DVELLUMAR_CORE_ONLY=ON -DVELLUMAR_TESTS=OFF \
    -DVELLUMAR_FUZZ=ON -DVELLUMAR_SANITIZE=ON -DVELLUMAR_UNITY=ON
[ "$seconds" = --build-only ] && exit 0

# One target: its output into build-fuzz/logs/NAME.log, its exit status into NAME.status.
fuzz_target() {
    local program=$1 name=${1##*/fuzz_}
    local work=build-fuzz/corpus/$name log=build-fuzz/logs/$name
    mkdir -p "$work"
    local seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    local status=0
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "$work" "${seeds[@]}" >"$log.log" 2>&1 || status=$?
    echo "$status" >"$log.status"
}

# As many targets at a time as there are cores: each is one process on one core.
rm -rf build-fuzz/logs
mkdir -p build-fuzz/logs
names=()
for program in build-fuzz/fuzz/fuzz_*; do
    [ -x "$program" ] || continue
    while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
    names+=("${program##*/fuzz_}")
    fuzz_target "$program" &
done
wait

failed=0
for name in "${names[@]}"; do
    echo "== fuzz $name for ${seconds}s"
    tail -n 4 "build-fuzz/logs/$name.log"
    [ "$(cat "build-fuzz/logs/$name.status")" = 0 ] || failed=1
done
exit "$failed"

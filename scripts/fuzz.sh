#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS]: builds every fuzz target with clang, the core library
# instrumented for coverage and under AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each target for SECONDS (default 60) over its seed corpus. Non-zero when a target
# finds a crash, a hang or a bad read. New inputs it finds go to build-fuzz/corpus/, not
# into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DVELLUMAR_CORE_ONLY=ON -DVELLUMAR_TESTS=OFF \
    -DVELLUMAR_FUZZ=ON -DVELLUMAR_SANITIZE=ON -DVELLUMAR_UNITY=ON
for program in build-fuzz/fuzz/fuzz_*; do
    [ -x "$program" ] || continue
    name=${program##*/fuzz_}
    work=build-fuzz/corpus/$name
    mkdir -p "$work"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    echo "== fuzz $name for ${seconds}s"
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "$work" "${seeds[@]}" 2>&1 | tail -n 4
    test "${PIPESTATUS[0]}" -eq 0
done

#!/usr/bin/env bash
# scripts/startup_bench.sh [BUILD_DIR]: start-up to the main menu (intro skipped) as a ratio
# to a bare Qt window's start, both measured in one run. Goal: 1.5 or less.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench-startup}
scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DVELLUMAR_BENCH=ON >/dev/null
cmake --build "$dir" --target vellumar_startup_bench >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$dir/bench/vellumar_startup_bench" \
    --benchmark_format=csv --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | awk -F, '
        /BM_BareWindow.*_median/ { bare = $3 }
        /BM_StartupToMainMenu.*_median/ { start = $3 }
        END { printf "bare window %.3f ms, start-up %.3f ms, ratio %.2f\n", bare, start, start / bare }'

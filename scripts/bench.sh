#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DVELLUMAR_BENCH=ON -DVELLUMAR_TESTS=OFF \
    -DVELLUMAR_CORE_ONLY=ON
exec build-bench/bench/vellumar_bench "$@"

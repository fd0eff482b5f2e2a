#!/usr/bin/env bash
# scripts/stress.sh [clients] [build dir]: the game server's load test (500 clients, as in
# the test suite, unless another count is given).
set -euo pipefail
cd "$(dirname "$0")/.."
clients=${1:-500}
dir=${2:-build}
cmake --build "$dir" --target server_tests
VELLUMAR_STRESS_CLIENTS=$clients "$dir/tests/server/server_tests" --gtest_filter='ServerStress.*'

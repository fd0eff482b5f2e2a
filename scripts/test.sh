#!/usr/bin/env bash
# scripts/test.sh [build dir] [--build-only]: sets up everything, builds and runs the whole
# test suite under AddressSanitizer and UndefinedBehaviorSanitizer; non-zero on any failure.
# The build folder is "build" unless named; --build-only stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/setup.sh
# Its own folder, tests switched on explicitly: the play command builds in build-play
# without tests, and a folder configured without them would keep them off. A unity build:
# the sanitizers make every unit slow to compile, so each batch compiles its headers once.
scripts/build.sh "$dir" -DVELLUMAR_TESTS=ON -DVELLUMAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DVELLUMAR_UNITY=ON
[ "${2:-}" = --build-only ] && exit 0
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions="$PWD/.ci/lsan.supp"
# Every wait in a test has a limit of its own (30 s) and fails the test past it; the slowest
# case, a campaign map of thousands of units played by keys, took 70 s on a loaded machine.
# A test still running after five minutes hangs. The player scenarios take their slots of
# player-slots.json (written by the build) and mostly wait for speech: the other tests run
# beside them on every core.
spec="$(realpath "$dir")/player-slots.json"
slots=$(sed -n 's/.*"slots": \([0-9]*\).*/\1/p' "$spec")
ctest --test-dir "$dir" --output-on-failure --timeout 300 --parallel "$(($(nproc) + slots))" \
    --resource-spec-file "$spec"

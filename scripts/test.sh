#!/usr/bin/env bash
# Sets up everything, builds and runs the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Its own folder, tests switched on explicitly: the play command builds in build-play
# without tests, and a folder configured without them would keep them off. A unity build:
# the sanitizers make every unit slow to compile, so each batch compiles its headers once.
scripts/build.sh build -DVELLUMAR_TESTS=ON -DVELLUMAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DVELLUMAR_UNITY=ON
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions="$PWD/.ci/lsan.supp"
ctest --test-dir build --output-on-failure --timeout 600 --parallel "$(nproc)"

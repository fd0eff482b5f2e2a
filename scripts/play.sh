#!/usr/bin/env bash
# Sets up everything and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DVELLUMAR_TESTS=OFF
exec build/src/vellumar "$@"

#!/usr/bin/env bash
# Sets up everything and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Its own folder: the test command builds with tests in build/.
scripts/build.sh build-play -DVELLUMAR_TESTS=OFF
exec build-play/src/vellumar "$@"

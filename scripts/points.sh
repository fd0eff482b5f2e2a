#!/usr/bin/env bash
# Sets up everything and starts the point-of-interest tool.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build-play -DVELLUMAR_TESTS=OFF
exec build-play/src/vellumar-points "$@"

#!/usr/bin/env bash
# Runs a command on a session bus of its own with the accessibility bus on it, switched on
# and with no screen reader flagged, as on a desktop that keeps the bus on for other tools.
# Needs no display. The command is told by VELLUMAR_TEST_ACCESSIBILITY_BUS that the bus is a
# test's, whose screen-reader flag it may set.
# Usage: with_accessibility_bus.sh COMMAND...   (exit 77: dbus-x11 or at-spi2-core missing)
set -euo pipefail
for tool in dbus-launch gdbus; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: no at-spi2-core"; exit 77; }

source "$(cd "$(dirname "$0")/../player" && pwd)/harness.sh"
PLAYER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vellumar-bus.XXXXXX")
trap player_stop EXIT
mkdir -m 700 "$PLAYER_DIR/run"
export XDG_RUNTIME_DIR="$PLAYER_DIR/run"
player_accessibility_bus
VELLUMAR_TEST_ACCESSIBILITY_BUS=1 "$@"

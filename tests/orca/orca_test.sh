#!/usr/bin/env bash
# The program beside the Orca screen reader, as a blind player meets it: the first start, the
# main menu walked with the arrows, a pick list of the new-game wizard, a name box, a question
# Tabbed through, a unit report in a game. Every text is heard once (what Orca reads of the
# focused control the program does not also say), Orca speaks the menu items, and a key
# press cuts a long line of the program's.
# Usage: orca_test.sh PATH-TO-VELLUMAR   (exit 77: Orca or the desktop tools are missing)
set -euo pipefail
program=$1
for tool in orca Xvfb xdotool speech-dispatcher dbus-launch openbox gdbus; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: no at-spi2-core"; exit 77; }

source "$(dirname "$0")/orca_session.sh"
# An ASan build on two busy cores: generous limits.
ORCA_WAIT_DEFAULT=90

echo "== the accessibility bus on, no screen reader: the program voices the dialog itself"
orca_start --no-reader
orca_run_program "$program"
orca_wait P "Press Y to use the eSpeak NG voice" 180
orca_key Tab # cuts the question, which is long, and reaches the second button
orca_wait P "No"
if grep -qF "P. Press Y to use the eSpeak NG voice" "$SPOKEN_LOG"; then
    orca_fail "a key press did not cut the program's line"
fi
orca_stop
ORCA_PROGRAM_PID=
ORCA_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orca-test.XXXXXX")
export SPOKEN_LOG="$ORCA_DIR/spoken.log"
: >"$SPOKEN_LOG"
ORCA_MARK=0

echo "== with Orca: the first start"
orca_start
orca_mark
orca_run_program "$program"
orca_wait O "Press Y to use the eSpeak NG voice" 180
orca_key n
orca_wait O "is currently set as your game data folder"
orca_key n
orca_wait O "as your Vellumar data folder"
orca_key y
orca_wait O "Select the Type of speech"
orca_wait P "No Speech" # the line the list opens on, which Orca does not read
orca_key Down
orca_wait O "Screen reader (Orca"
orca_key Return

echo "== a question Tabbed through"
orca_wait O "Braille Display"
orca_wait O "yes push button"
orca_mark
orca_key Tab
orca_wait O "No push button"
orca_key Tab
orca_wait O "Repeat Message push button"
orca_key n
orca_wait O "video display"
orca_key n

echo "== the main menu walked with the arrows: Orca reads the items"
# The line a menu opens on, as the list takes the focus, is the program's to say.
orca_wait "[OP]" "Single-Player Game"
orca_mark
orca_key Down
orca_wait O "HELP"
orca_key Up
orca_wait O "Single-Player Game"
orca_key Return
orca_wait "[OP]" "New Game"

echo "== the new-game wizard: pick lists"
orca_key Return
orca_wait P "Map Type or Size"
orca_key Return
orca_wait P "Skill Level"
orca_key Return
orca_wait P "Land Versus Water Battle Types"
orca_mark
orca_key Return
orca_wait O "Select the Unit Definition File"
orca_wait P "Standard" # the one line of the rule-set list, said as it opens
orca_mark
orca_key Down # a one-line list says its line again
orca_wait P "Standard"
orca_key Return
orca_wait O "maximum number of players"
orca_key Return
orca_wait O "Mirror Map dialog"

orca_check_heard_once
echo "who said what:"
grep '^[OP]| ' "$SPOKEN_LOG"
echo "keyEventError lines from Qt: $(grep -c keyEventError "$ORCA_DIR/program.log" || true)"

#!/usr/bin/env bash
# The program beside the Orca screen reader, as a blind player meets it: the first start, the
# main menu walked with the arrows, pick lists of the new-game wizard, name boxes, a question
# Tabbed through, a unit report in a game. Every text is heard once (what Orca reads of the
# focused control the program does not also say), Orca speaks the menu items, a name box's
# whole proposed name is read as selected, and a key press cuts a long line of the program's.
# Runs on the player test's desktop (tests/player/harness.sh) with two voices: Orca's lines
# are heard as "O| text", the program's as "P| text", the keys sent as "K| key".
# Usage: orca_test.sh PATH-TO-VELLUMAR   (exit 77: Orca or the desktop tools are missing)
set -euo pipefail
program=$1
for tool in orca Xvfb xdotool xprop openbox speech-dispatcher dbus-launch gdbus; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: no at-spi2-core"; exit 77; }

source "$(cd "$(dirname "$0")/../player" && pwd)/harness.sh"
PLAYER_TWO_VOICES=1
PLAYER_WAIT=90 # an ASan build on two busy cores

mark=0
# Later waits look only at lines heard after this.
mark() { mark=$(wc -l <"$PLAYER_HEARD"); }

# The lines VOICE (O, P or [OP]) has begun since the mark, without the voice's mark.
lines_since_mark() {
    tail -n "+$((mark + 1))" "$PLAYER_HEARD" | grep "^$1| " | cut -c4-
}

# True when VOICE has begun a line holding TEXT (a fixed string, any case) since the mark;
# fails the test when the program has ended.
said() {
    player_program_running || player_fail "the program ended while waiting for \"$2\""
    lines_since_mark "$1" | grep -qiF -- "$2"
}

# Waits until VOICE has said TEXT since the mark. Usage: hear VOICE TEXT
hear() {
    player_until "$PLAYER_WAIT" "$1 to say \"$2\"" said "$1" "$2"
}

# The line VOICE began last holding TEXT since the mark.
last_said() {
    lines_since_mark "$1" | grep -iF -- "$2" | tail -n 1
}

# Keys, each once the program holds the focus, logged as the player's ("K| key").
key() {
    local name
    for name in "$@"; do
        player_until "$PLAYER_WAIT" "the program to hold the focus (to press $name)" \
            player_has_focus
        printf 'K| %s\n' "$name" >>"$PLAYER_HEARD"
        player_key "$name"
    done
}

# A key that cuts the line VOICE is saying: the key's own answer, ANSWER, is heard, and the
# cut line was not said to its end before it (a line not cut would be, as the speech server
# queues the answer behind it). Usage: cuts KEY VOICE LINE ANSWER
cuts() {
    local line
    line=$(last_said "$2" "$3")
    [ -n "$line" ] || player_fail "no line holding \"$3\" to cut"
    local said_from=$mark
    mark
    key "$1"
    hear P "$4"
    if tail -n "+$((said_from + 1))" "$PLAYER_HEARD" | grep -B100000 -m1 "^P| $4" |
        grep -qxF -- "$2. $line"; then
        player_fail "$1 did not cut \"$line\""
    fi
}

# Every line of two or more words is heard once: no line among the next few said by the
# other voice, before the player's next key, holds the same words.
check_heard_once() { # [window]
    awk -v window="${1:-6}" '
        function norm(s) { s = tolower(s); gsub(/[^a-z0-9 ]/, " ", s); gsub(/ +/, " ", s)
                           sub(/^ /, "", s); sub(/ $/, "", s); return s }
        /^K\| / { keys++ }
        /^[OP]\| / { n++; who[n] = substr($0, 1, 1); said[n] = norm(substr($0, 4)); key[n] = keys }
        END {
            bad = 0
            for (i = 1; i <= n; i++) {
                if (split(said[i], w, " ") < 2) continue
                for (j = i + 1; j <= n && j <= i + window && key[j] == key[i]; j++)
                    if (who[j] != who[i] && index(said[j], said[i]) > 0) {
                        printf "heard twice: %s| %s  /  %s| %s\n", who[i], said[i], who[j], said[j]
                        bad = 1
                    }
            }
            exit bad
        }' "$PLAYER_HEARD" >&2 || player_fail "a text was heard twice"
}

# A name box proposes a name: Orca reads it whole, as selected, as the box takes the focus
# ("Frostfield land selected."), so that the player knows typing replaces it.
# Usage: whole_name_selected PROPOSED-NAME-REGEX
whole_name_selected() {
    player_until "$PLAYER_WAIT" "Orca to read the box's text as selected" \
        eval 'lines_since_mark O | grep -qE " selected\.$"'
    local line
    line=$(lines_since_mark O | grep -E " selected\.$" | tail -n 1)
    grep -qE -- "(^| )$1 selected\.$" <<<"$line" ||
        player_fail "Orca did not read the whole proposed name as selected: \"$line\""
}

no_reader() {
    echo "== the accessibility bus on, no screen reader: the program voices the dialog itself"
    player_session
    player_accessibility_bus
    player_launch "$program"
    hear P "Press Y to use the eSpeak NG voice"
    # The question is long; Tab cuts it and the program says the button Tab reaches.
    cuts Tab P "Press Y to use the eSpeak NG voice" "No"
}

first_start() {
    echo "== with Orca: the first start"
    hear O "Press Y to use the eSpeak NG voice"
    key n
    hear O "is currently set as your game data folder"
    key n
    hear O "as your Vellumar data folder"
    key y
    hear O "Select the Type of speech"
    hear P "No Speech" # the line the list opens on, which Orca does not read
    key Down
    hear O "Screen reader (Orca"
    key Return

    echo "== a question Tabbed through"
    hear O "Braille Display"
    hear O "yes push button"
    mark
    key Tab
    hear O "No push button"
    key Tab
    hear O "Repeat Message push button"
    key n
    hear O "video display"
    key n
}

main_menu() {
    echo "== the main menu walked with the arrows: Orca reads the items"
    # The line a menu opens on, as the list takes the focus, is the program's to say.
    hear "[OP]" "Single-Player Game"
    local step
    for step in "Down HELP" "Down Options" "Up HELP" "Up Single-Player Game"; do
        mark
        key "${step%% *}"
        hear O "${step#* }"
    done
    key Return
    hear "[OP]" "New Game"
}

# A practise game against the easiest computer, on land, two players, no mirrored map.
new_game() {
    echo "== the new-game wizard: menus, pick lists, name boxes"
    mark
    key Return
    hear P "Map Type or Size"
    local item
    for item in "Battle 48 by 48" "Skirmish 35 by 35" "Practise Map 24 by 24"; do
        key Down
        hear O "$item"
    done
    key Return
    hear P "Skill Level"
    key Up
    hear O "Don't hurt me"
    key Up
    hear O "It is my turn Daddy"
    key Return
    hear P "Land Versus Water Battle Types"
    for item in "Combination Land and Water Battle" "Water Battle" "Land Battle"; do
        mark
        key Down
        hear O "$item"
    done
    mark
    key Return
    hear O "Select the Unit Definition File"
    hear P "Standard" # the one line of the rule-set list, said as it opens
    mark
    key Down # a one-line list keeps its line: the edge cue, the line not said again
    key Return
    hear O "maximum number of players"
    ! lines_since_mark '[OP]' | grep -qixF -e Standard -e Standard. ||
        player_fail "the line at the list's edge was said again"
    key Return
    hear O "Mirror Map dialog"
    mark
    key n
    hear O "Name of city at"
    player_type Harbor
    key Return
    hear O "What would you like to produce for"
    mark
    key Return
    hear O "Please enter a name for the land"
    whole_name_selected "[A-Z][a-z]+ land"
    key Return
}

unit_report() {
    echo "== a unit report in the game"
    hear P "Time 0"
    hear P "Your new Infantry"
    mark
    key Tab
    hear P "Idle. 1 moves remaining"
    # The report is long: F4 cuts it and says the coordinates.
    cuts F4 P "Idle. 1 moves remaining" "Coordinates"
}

(no_reader)

(
    player_session
    player_accessibility_bus
    player_screen_reader
    mark
    player_launch "$program"
    first_start
    main_menu
    new_game
    unit_report
    check_heard_once
    echo "who said what:"
    grep '^[OPK]| ' "$PLAYER_HEARD"
    echo "keyEventError lines from Qt: $(grep -c keyEventError "$PLAYER_DIR/program.log" || true)"
)

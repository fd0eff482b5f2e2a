#!/usr/bin/env bash
# The player test: the real programs played by ear, one scenario a run.
#   scenarios.sh SCENARIO        (VELLUMAR and VELLUMAR_POINTS name the programs)
# Each scenario starts from a fresh home folder and the first start, sends every key once,
# after hearing what makes it land, and asserts what is heard, in order.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/harness.sh"

: "${VELLUMAR:?the vellumar program to play}"
: "${VELLUMAR_POINTS:=}"

# From the main menu into the options list, on its first option.
open_options() {
    walk Down '^HELP$' '^Options$'
    player_key Return
    player_hear '^Options - Press space to change any option$'
    player_hear '^Speech: Screen Reader$'
}

# The first start: the first-run questions answered as a screen-reader user answers them,
# the data folder proposed kept, no Braille display, no video display.
first_start() {
    first_run_questions
    player_hear '^Main Menu$'
}

first_run_questions() {
    first_run_to_the_braille_question
    player_key n
    player_hear 'Would you like to use the video display\?'
    player_key n
}

# The first-run questions up to the Braille display's, which is asked with its first
# button ("yes") focused.
first_run_to_the_braille_question() {
    player_launch "$VELLUMAR"
    player_hear 'Press Y to use the eSpeak NG voice, or press N if you will be using a screen reader'
    player_key n
    player_hear 'is currently set as your game data folder\. +Would you like to change this\?'
    player_key n
    player_hear '^Set .* as your Vellumar data folder'
    player_key y
    player_hear '^Select the Type of speech you will be using'
    player_key Down
    player_hear '^Screen reader \(Orca, speech-dispatcher\)$'
    player_key Return
    player_hear 'Will you be using a Braille Display\?'
}

# True when the window holding the focus is not a dialog (a dialog is transient for the
# main window).
main_window_focused() {
    player_has_focus && ! xprop -id "$(xdotool getwindowfocus)" WM_TRANSIENT_FOR 2>/dev/null |
        grep -q 'window id'
}

# Moves through a list with one key per item, hearing each item before the next key.
# Usage: walk KEY ITEM_REGEX...
walk() {
    local key=$1 item
    shift
    for item in "$@"; do
        player_key "$key"
        player_hear "$item"
    done
}

# Down through a list, one line heard per key, until a line matching the regex is heard;
# fails after the given number of lines. Usage: down_to REGEX COUNT
down_to() {
    local regex=$1 count=$2 i
    for ((i = 0; i < count; i++)); do
        player_key Down
        player_hear '[[:alnum:]]'
        if grep -q -E -- "$regex" <<<"$PLAYER_LAST_HEARD"; then return 0; fi
    done
    player_fail "no line matching /$regex/ in $count lines"
}

# The main menu, item by item (no game server: no multi-player item).
main_menu_items() {
    walk Down '^HELP$' '^Options$' "^Builder's Menu$" '^Quit$'
    walk Up "^Builder's Menu$" '^Options$' '^HELP$' '^Single-Player Game$'
}

# From the main menu to the single-user menu, on its first line.
single_user_menu() {
    walk Down '^HELP$'
    walk Up '^Single-Player Game$'
    player_key Return
    player_hear '^Single-User Menu$'
    player_hear '^New Game$'
}

# From the main menu through the new-game wizard to its question on mirroring the map: the
# practise map, the easiest computer, on land, the standard rules, two players. Keys given
# are pressed again at once after the rule set is chosen, while it loads.
new_game_to_the_mirror_question() {
    new_game_to_the_rule_set
    rule_set_to_the_mirror_question "$@"
}

# From the main menu through the new-game wizard's menus to its rule set question: the
# practise map, the easiest computer, on land.
new_game_to_the_rule_set() {
    # The water's name is the rule set's in force: "Water" before any rules are loaded.
    local water=${PRACTISE_WATER:-Water}
    single_user_menu
    walk Down '^Load a Previously-started Game$'
    walk Up '^New Game$'
    player_key Return
    player_hear '^Map Type or Size$'
    walk Down '^Battle 48 by 48' '^Skirmish 35 by 35$' '^Practise Map 24 by 24$'
    player_key Return
    player_hear '^Skill Level$'
    walk Up "^Don't hurt me$" '^It is my turn Daddy$'
    player_key Return
    player_hear "^Land Versus $water Battle Types\$"
    walk Down "^Combination Land and $water Battle\$" "^$water Battle\$" '^Land Battle$'
    player_key Return
}

# The standard rules and two players, up to whether the map is mirrored. Keys given are
# pressed again at once after the rule set is chosen, while it loads.
rule_set_to_the_mirror_question() {
    player_hear '^Select the Unit Definition File you wish to use'
    player_hear '^Standard$'
    player_key Return "$@"
    player_hear '^What is the maximum number of players\?'
    player_hear '^2$'
    # MAX_PLAYERS: a game for more than two, none of them the computer's, is not mirrored.
    local players
    for ((players = 3; players <= ${MAX_PLAYERS:-2}; players++)); do walk Down "^$players\$"; done
    player_key Return
    if ((${MAX_PLAYERS:-2} > 2)); then
        player_hear '^What is the number of players controlled by the computer\?'
        player_hear '^0$'
        player_key Return
        player_hear '^Would you like to setup some alliances\?'
        player_key n
        return
    fi
    player_hear "mirror the enemy's side\?"
}

# No mirrored map; the city named Harbor, its first build and its land's name as offered.
city_named_harbor() {
    ((${MAX_PLAYERS:-2} > 2)) || player_key n
    player_hear '^Name of city at [0-9]+, [0-9]+'
    player_type Harbor
    player_key Return
    player_hear '^What would you like to produce for .*Harbor'
    player_key Return
    player_hear '^Please enter a name for the land'
    player_key Return
}

# The new-game questions after the world's kind: the standard rules, two players and no
# mirrored map; the city named Harbor, its first build and its land's name as offered.
standard_game_for_two() {
    rule_set_to_the_mirror_question
    city_named_harbor
}

# A new practise game with no mirrored map; the city named by the player. Keys given are
# pressed while the rule set loads.
new_practise_game() {
    new_game_to_the_mirror_question "$@"
    city_named_harbor
    player_hear '^Time 0$'
}

scenario_first_start() {
    player_session
    first_run_questions
    player_hear '^No$'
    # The first arrow key after the questions: pressed while the intro plays or the theme
    # fades in, it opens the main menu at once; pressed later, the menu is open and it
    # walks it. Either way the next keys walk the menu, which is not opened again.
    player_until "$PLAYER_WAIT" "the main window to have the keys" main_window_focused
    player_key Down
    player_hear '^Main Menu$'
    player_hear '^(Single-Player Game|HELP)$'
    [ "$PLAYER_LAST_HEARD" = HELP ] || walk Down '^HELP$'
    walk Down '^Options$'
    walk Up '^HELP$'
    player_not_heard '^Main Menu$'
    # The settings are written into the data folder the player kept, under the home folder.
    player_until 30 "options.ini in the home folder" \
        bash -c "find '$HOME' -name options.ini | grep -q ."
}

scenario_main_menu() {
    player_session
    first_start
    main_menu_items
    walk Down '^HELP$' '^Options$' "^Builder's Menu$" '^Quit$'
    player_key Return
    player_wait_exit
}

scenario_options_list() {
    player_session
    first_start
    walk Down '^HELP$' '^Options$'
    player_key Return
    player_hear '^Options - Press space to change any option$'
    # The list says the option it opens on; each arrow key reads the option it reaches, and
    # Up goes back to the one before.
    player_hear '^Speech: '
    player_key Down
    player_hear '[[:alnum:]]'
    local first=$PLAYER_LAST_HEARD
    player_key Down
    player_hear '[[:alnum:]]'
    [ "$PLAYER_LAST_HEARD" != "$first" ] || player_fail "Down read '$first' again"
    player_key Up
    player_hear "^$(literal "$first")$"
}

# A text as an extended regex that matches it literally.
literal() { printf '%s' "$1" | sed 's/[][\\.*^$?+(){}|/]/\\&/g'; }

scenario_new_game() {
    player_session
    first_start
    new_practise_game
    # The city the player was handed at the start is whole: no hits remaining are said.
    player_key Tab
    player_hear '^Your City Harbor +at [0-9]+, [0-9]+\. Will produce a Infantry in [0-9]+ moves\.'
    case $PLAYER_LAST_HEARD in
    *"Hits remaining"*) player_fail "a new city reported hits remaining: $PLAYER_LAST_HEARD" ;;
    esac
}

# Tab: the report of the unit in focus, a new unit at full strength.
# The player starts with his city alone; periods pass while nothing needs him, until the
# city's first unit is made.
first_unit() {
    player_hear '^Your new Infantry +at [0-9]+, [0-9]+'
}

scenario_unit_report() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key Tab
    player_hear '^Your (new )?Infantry +at [0-9]+, [0-9]+\..*Idle\. 1 moves remaining'
    case $PLAYER_LAST_HEARD in
    *"Hits remaining"*) player_fail "a new unit reported hits remaining: $PLAYER_LAST_HEARD" ;;
    esac
}

# With the unit's moves left and no key pressed, the period does not end; once the unit has
# moved, it does.
scenario_period_waits_for_the_player() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_silent_for 20 '^Time [0-9]+$'
    player_key Tab
    player_hear '^Your (new )?Infantry +at '
    # The period ends as the unit moves: its time may be heard before the move's report.
    local moved_from=$PLAYER_CURSOR
    move_the_unit
    PLAYER_CURSOR=$moved_from
    player_hear '^Time [0-9]+$'
}

# Keys pressed faster than their answers are said: each is answered, and a key cuts the
# answer before it at the speech server, as every key press cuts the program's speech.
# What was said, heard or cut, is told apart from what was heard (player_said).
scenario_quick_keys() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key Tab
    player_hear '^Your (new )?Infantry +at '
    player_said_mark
    # Each Tab waits for a second press before it answers (two quick presses ask for the
    # cell): the next Tab goes as the answer is given, and may cut it.
    local i
    for i in 1 2 3 4; do
        player_key Tab
        player_wait_said "$i" '^Your (new )?Infantry +at '
    done
    player_key F4 F4 F4
    player_wait_said 3 '^Coordinates [0-9]+ [0-9]+$'
    player_hear '^Coordinates [0-9]+ [0-9]+$'
    [ "$(player_said_since_mark '^Your (new )?Infantry +at ' | wc -l)" -eq 4 ] ||
        player_fail "four Tabs, other answers: $(player_said_since_mark .)"
}

# Control with a direction moves the unit in focus one cell: its new place is heard.
move_the_unit() {
    local direction
    for direction in ctrl+l ctrl+j ctrl+i ctrl+comma; do
        player_key "$direction"
        player_hear '(at [0-9]+, [0-9]+|cannot|Cannot|blocked|water)'
        case $PLAYER_LAST_HEARD in *" at "*) return 0 ;; esac
    done
    player_fail "the unit moved in no direction"
}

scenario_unit_moved_by_keys() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key Tab
    player_hear '^Your (new )?Infantry +at ([0-9]+), ([0-9]+)\.'
    local before=$PLAYER_LAST_HEARD
    move_the_unit
    player_key Tab
    player_hear '^Your (new )?Infantry +at [0-9]+, [0-9]+\.'
    [ "${PLAYER_LAST_HEARD%%.*}" != "${before%%.*}" ] ||
        player_fail "the unit is still where it was: $PLAYER_LAST_HEARD"
    # Q in the period the move began: the quitting question says its own line, then the
    # line its list opens on; staying keeps the game.
    player_key q
    player_hear '^Quitting\? Select one of the following'
    player_hear '^Sorry, I really do not want to quit right now$'
    player_key Return
    player_until "$PLAYER_WAIT" "the main window to have the keys again" main_window_focused
    player_key Tab
    player_hear '^Your (new )?Infantry +at [0-9]+, [0-9]+\.'
}

# Q, then the emergency quit: the game ends at once, to the Single-User Menu.
emergency_quit() {
    player_key q
    player_hear '^Quitting\? Select one of the following'
    player_hear '^Sorry, I really do not want to quit right now$'
    walk Down '^Normal Quit' '^Emergency Quit'
    player_key Return
    player_hear '^Single-User Menu$'
}

# A new practise game quit at once, and the Single-User Menu left for the main menu.
practise_game_quit_to_the_main_menu() {
    new_practise_game
    emergency_quit
    # Back out of the Single-User Menu as out of any menu reached from the main menu.
    player_key Escape
    player_hear '^Main Menu$'
}

# The game saved by quitting at once, which ends the period, then loaded back from the
# saved-game chooser.
save_by_quitting_and_load() {
    emergency_quit
    walk Down '^Load a Previously-started Game$'
    player_key Return
    player_hear '^Select Game File to Load$'
    # The chooser names its list, then says the line it opens on. The folder holds the
    # tutorial and the saved game, named with its skill ("Skill 1") unless a regex given
    # names it otherwise.
    local saved=${1:-Skill [0-9]}
    player_hear '^Folder'
    player_hear '[[:alnum:]]'
    grep -q -E -- "$saved" <<<"$PLAYER_LAST_HEARD" || down_to "$saved" 3
    player_key Return
    player_hear '^Game loaded\.$'
}

scenario_save_and_load() {
    player_session
    first_start
    new_practise_game
    save_by_quitting_and_load
}

# From the main menu to the builder's new map, asked for its number of columns.
builder_new_map() {
    walk Down '^HELP$' '^Options$' "^Builder's Menu$"
    player_key Return
    walk Down '.'
    walk Up '^New Map$'
    player_key Return
    player_hear '^Enter the number of columns'
}

# The builder's new map, COLUMNS by ROWS (15 by 15 unless given), for two players with the
# standard rules, up to its configuration form.
# Usage: builder_configuration_form [COLUMNS ROWS]
builder_configuration_form() {
    builder_new_map
    player_type "${1:-15}"
    player_key Return
    player_hear '^Enter the number of Rows'
    player_type "${2:-15}"
    player_key Return
    player_hear '^What is the maximum number of computer and human players\?'
    player_hear '^2$'
    player_key Return
    player_hear '^Select the Unit Definition File'
    player_hear '^Standard$'
    player_key Return
    player_hear '^Map Building Configuration$'
    player_hear '^Enter an optional password'
}

# A new map in the builder with its configuration left at once. Usage: new_builder_map
# COLUMNS ROWS
new_builder_map() {
    builder_configuration_form "$@"
    player_key Escape
}

# In the builder, a new 15 by 15 map whose corner cell 1, 1 is made land, the cursor on it.
builder_land_at_the_corner() {
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
    player_key k
    player_hear '^land at 1, 1\.'
}

# The builder: a new 15 by 15 map; its first key puts the cursor at 1, 1 (no name is asked
# while the builder has the keyboard); K makes that cell land.
scenario_builder_land() {
    player_session
    first_start
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
}

# The point tool: after the game's first start it speaks through the game's speech
# settings. The file it ships with loaded, the one point named Library found, one step
# east to the post office.
# The point tool started after the game's first start, its sample file loaded, and the
# point named Library found.
point_tool_at_the_library() {
    [ -n "$VELLUMAR_POINTS" ] || player_fail "VELLUMAR_POINTS names no program"
    player_session
    first_start
    player_stop_program
    player_launch "$VELLUMAR_POINTS"
    player_hear 'Enter point file name:'
    player_key Return
    # "loaded." is a message box; its text can be cut by the box's own button being read.
    player_hear '^(loaded\.|Ok)$'
    player_key Return
    player_wait_focus '^Form1$'
    player_key F3
    player_hear '^Enter part of the location name'
    player_type library
    player_key Return
    player_hear '^Town Library$'
}

scenario_point_tool_step() {
    point_tool_at_the_library
    player_key Right
    player_hear '^Post Office [0-9]+ meters at [0-9]+ degrees$'
}

# The builder's map checked (F9, its control information kept) and its save box opened on
# the name offered.
builder_verified_save_box() {
    player_key F9
    player_hear 'change any map control information\?'
    player_key n
    player_hear '^Map looks to be consistent and verified'
    player_key F4
    player_hear '^Enter Filename for Saved Game$'
    player_hear '^NewMap\.mf$'
}

# Scenarios of one part of the game each live in scenarios/*.sh, beside the shared steps
# above.
for part in "$here"/scenarios/*.sh; do
    [ -e "$part" ] && source "$part"
done

# Sourced (by scripts/random-keys.sh), it only lends its steps.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

scenario="scenario_${1:?which scenario}"
declare -F "$scenario" >/dev/null || {
    echo "no scenario $1" >&2
    exit 2
}
"$scenario"
if ((${#PLAYER_NAMES[@]} == 0)); then
    echo "heard, in order:"
    player_transcript | sed 's/^/    /'
fi
for name in "${PLAYER_NAMES[@]}"; do
    player_as "$name"
    echo "heard by $name, in order:"
    player_transcript | sed 's/^/    /'
done

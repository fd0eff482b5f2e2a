# The desktop's close of a window (Alt+F4, which the window manager takes for itself, or
# the close of the window under a dialog) and keys pressed in a burst behind a box: a
# question is left only by its own answers, a mode that waits for keys ends with the
# window, one quitting question at a time, and every key goes to the topmost box, in order.
# Sourced by scenarios.sh, beside its shared steps.

# The desktop closes the program's main window, as its taskbar or a click on the window
# and Alt+F4 do: the window manager activates it, then closes it.
close_the_main_window() {
    local window
    window=$(xdotool search --onlyvisible --pid "$PLAYER_PROGRAM_PID" --name '^(Vellumar|VLR)$' | head -n 1)
    [ -n "$window" ] || player_fail "no main window to close"
    xdotool windowactivate "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
}

# The builder's question of saving, asked as the desktop closes the window the map is
# built in, closed by the desktop in each way: it stays up and says how it is left; yes then
# saves the map.
scenario_desktop_close_keeps_the_save_question() {
    player_session
    first_start
    builder_land_at_the_corner
    close_the_main_window
    player_hear '^Would you like to save any changes you may have made\?$'
    player_wait_focus '^Confirm$'
    player_said_mark
    player_key alt+F4
    player_wait_said 1 '^Answer yes or no$'
    # Twice at once, then the window under the question.
    player_key alt+F4 alt+F4
    player_wait_said 3 '^Answer yes or no$'
    close_the_main_window
    player_wait_said 4 '^Answer yes or no$'
    # The question takes back the activation the desktop gave the window under it.
    player_wait_focus '^Confirm$'
    [ -z "$(player_said_since_mark '^(Cancel|No|Main Menu)$')" ] ||
        player_fail "the close answered the question: $(player_said_since_mark .)"
    # The main window, activated under the question, hands its keys to the question.
    player_key y
    player_hear '^Enter Filename for Saved Game$'
    player_key Return
    player_hear '^saved$'
    player_hear 'this map is not verified'
    player_key Return
    player_hear '^Main Menu$'
    player_until 30 "the map saved as NewMap.mf" bash -c "find '$HOME' -name NewMap.mf | grep -q ."
}

# The key review from the help menu waits for keys in a loop of its own; the desktop's
# close of the window ends it with the program, as the main menu's close does.
scenario_desktop_close_ends_key_review() {
    player_session
    first_start
    walk Down '^HELP$'
    player_key Return
    player_hear '^Help Menu$'
    player_hear '^HELP F1$'
    walk Down '^Manual in Text Editor$' '^Key Review Mode Control-F1$'
    player_key Return
    player_hear '^Press Control-F1 when finished\.$'
    player_hear '^Key Review$'
    player_until "$PLAYER_WAIT" "the main window to hold the focus" main_window_focused
    player_key alt+F4
    player_wait_exit
}

# Escape on each quitting question up until the game has the keys again.
leave_the_quitting_question() {
    main_window_focused && return 0
    if player_focus_in '^Select$'; then
        xdotool key --clearmodifiers Escape
        sleep 1
    fi
    return 1
}

# Q and the desktop's close at once in a game, then the close's Alt+F4 reaching the
# question itself (a desktop that leaves the key to the program): one quitting question
# each time, and leaving it gives the keys back to the game.
scenario_one_quitting_question_at_a_time() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_until "$PLAYER_WAIT" "the main window to hold the focus" main_window_focused
    player_said_mark
    xdotool key --clearmodifiers q alt+F4
    player_wait_said 1 '^Quitting\? Select one of the following'
    player_until "$PLAYER_WAIT" "the quitting question left" leave_the_quitting_question
    player_key q
    player_wait_said 2 '^Quitting\? Select one of the following'
    player_wait_focus '^Select$'
    local question
    question=$(xdotool search --onlyvisible --pid "$PLAYER_PROGRAM_PID" --name '^Select$' | head -n 1)
    [ -n "$question" ] || player_fail "no quitting question's window"
    xdotool key --window "$question" alt+F4
    player_until "$PLAYER_WAIT" "the quitting question left" leave_the_quitting_question
    player_key Tab
    player_hear '^Your (new )?Infantry +at [0-9]+, [0-9]+\.'
    local asked
    asked=$(player_said_since_mark '^Quitting\?' | wc -l)
    ((asked == 2)) || player_fail "$asked quitting questions for two: $(player_said_since_mark .)"
}

# A wrong size in the new map's first box, then Enter and eight Escapes at once: the error
# box opens and its Ok closes it, the size box comes back and its Cancel leaves the
# builder; the Escapes left over are the main menu's. Nothing is lost, nothing passes the
# box on top.
scenario_keys_behind_an_error_box() {
    player_session
    first_start
    local round
    for ((round = 0; round < ${PLAYER_ROUNDS:-2}; round++)); do
        builder_new_map
        player_type .
        player_said_mark
        xdotool key --clearmodifiers Return Escape Escape Escape Escape Escape Escape Escape Escape
        player_wait_said_in_order '^Value must be numeric$' '^Ok$' '^Enter the number of columns' \
            '^Main Menu$'
        # The six Escapes left are the main menu's, each answered with its line. Each line
        # cuts the one before it, the menu's title too, so only the last is sure to be heard.
        player_wait_said 7 '^Single-Player Game$'
        player_hear '^Single-Player Game$'
        player_until "$PLAYER_WAIT" "the main window to hold the focus" main_window_focused
    done
}

# The same burst ending in the desktop's close: it comes as the size box closes, while the
# program holds the keyboard for the main window, and closes the main window all the same.
scenario_desktop_close_behind_a_closing_box() {
    player_session
    first_start
    builder_new_map
    player_type .
    player_said_mark
    xdotool key --clearmodifiers Return Escape Escape alt+F4
    player_wait_said_in_order '^Value must be numeric$' '^Ok$' '^Enter the number of columns' \
        '^Main Menu$'
    player_wait_exit
}

# True while the program runs with its main window shown.
main_window_shown() {
    player_program_running &&
        xdotool search --onlyvisible --pid "$PLAYER_PROGRAM_PID" --name '^(Vellumar|VLR)$' \
            >/dev/null 2>&1
}

# After a burst: the program runs on with its window, every quitting question the burst
# left up is left, and the main window has the keys again.
still_running_with_its_window() {
    main_window_shown || player_fail "the program or its window is gone after: $1"
    player_until "$PLAYER_WAIT" "the quitting question left after: $1" leave_the_quitting_question
    main_window_shown || player_fail "the program or its window is gone after: $1"
}

# A key the program answers where the player is, and the line that answers it.
# Usage: answers_a_key KEY REGEX
answers_a_key() {
    player_said_mark
    player_key "$1"
    player_wait_said 1 "$2"
}

# Bursts with the desktop's close in them, in a game and in the key review opened from
# it: Alt+F4 comes as the quitting question opens, is up, closes and has just been left.
# Each time the game and its window stay, and the program answers the next key; the burst
# asks one quitting question, and leaving it says where on the map the player is.
scenario_desktop_close_bursts_keep_the_game() {
    player_session
    first_start
    new_practise_game
    first_unit
    local round burst="alt+F4 Escape alt+F4 Escape alt+F4"
    for ((round = 0; round < ${PLAYER_ROUNDS:-4}; round++)); do
        player_until "$PLAYER_WAIT" "the main window to hold the focus" main_window_focused
        player_said_mark
        # shellcheck disable=SC2086 # the burst's keys, one word each
        xdotool key --clearmodifiers $burst
        player_wait_said 1 '^Quitting\? Select one of the following'
        still_running_with_its_window "$burst"
        local asked
        asked=$(player_said_since_mark '^Quitting\?' | wc -l || true)
        ((asked == 1)) || player_fail "$asked quitting questions for one burst: $(player_said_since_mark .)"
        answers_a_key Tab '^Your (new )?Infantry +at [0-9]+, [0-9]+\.'
    done
    # Left by its first line, the question says where on the map the player is.
    player_key q
    player_hear '^Quitting\? Select one of the following'
    player_hear '^Sorry, I really do not want to quit right now$'
    player_wait_focus '^Select$'
    player_key Return
    player_hear ' at [0-9]+, [0-9]+\.?$'

    # The key review, opened from the game's help menu, waits for keys in a loop of its own.
    # F10 opens the orders of the waiting unit; H is the help menu's hot letter, K the key
    # review's in it.
    player_key F10
    player_hear '^Move Infantry$'
    player_key h
    player_hear '^Help Menu$'
    player_key k
    player_hear '^Press Control-F1 when finished\.$'
    player_hear '^Key Review$'
    local first="ctrl+b alt+F4 Escape Escape alt+F4 Escape Down Down Return"
    local second="h r Escape Return Escape alt+F4 r"
    for ((round = 0; round < ${PLAYER_ROUNDS:-4}; round++)); do
        player_until "$PLAYER_WAIT" "the main window to hold the focus" main_window_focused
        player_said_mark
        # shellcheck disable=SC2086
        xdotool key --clearmodifiers $first
        sleep 0.8
        # shellcheck disable=SC2086
        xdotool key --clearmodifiers $second
        player_wait_said 1 '^Quitting\? Select one of the following'
        still_running_with_its_window "$first, then $second"
        answers_a_key ctrl+b '^Mark a box and list own units in it$'
    done
    player_key ctrl+F1
    player_hear '^Key Review off$'
    player_until "$PLAYER_WAIT" "the main window to hold the focus" main_window_focused
    player_key Escape Escape
    answers_a_key Tab '^Your (new )?Infantry +at [0-9]+, [0-9]+\.'
}

# The desktop's close as the rule set loads (Return and Alt+F4 at once on its box), with the
# number of players, a question asked until it has its answer, still to come. The close goes
# where the keys behind a closing box go: to the window under the boxes, which ends the
# program (the question asked no further, no map drawn, no game saved), or, when the next
# box is up first, to that box as its Cancel (the question asked once more). Never lost.
scenario_desktop_close_ends_the_new_game_questions() {
    player_session
    first_start
    new_game_to_the_rule_set
    player_hear '^Select the Unit Definition File you wish to use'
    player_hear '^Standard$'
    player_wait_focus '^Select$'
    player_said_mark
    touch "$PLAYER_DIR/before-the-close"
    xdotool key --clearmodifiers Return alt+F4
    player_hear '^Loading Standard$'
    player_until "$PLAYER_WAIT" "the program to end, or the number of players to be asked again" \
        the_close_was_taken
    if kill -0 "$PLAYER_PROGRAM_PID" 2>/dev/null; then
        # The close cancelled the next box: it is asked again, and the next key answers it.
        player_wait_focus '^Select$'
        answers_a_key Down '^3$'
        return 0
    fi
    [ -z "$(player_said_since_mark "maximum number of players|mirror|Name of city|Time 0")" ] ||
        player_fail "the game went on as the program ended: $(player_said_since_mark .)"
    [ -z "$(find "$HOME" -name '*.sf' -newer "$PLAYER_DIR/before-the-close")" ] ||
        player_fail "a game was saved as the program ended"
}

# The close was taken: the program ended, or the number of players was asked twice.
the_close_was_taken() {
    ! kill -0 "$PLAYER_PROGRAM_PID" 2>/dev/null ||
        [ "$(player_said_since_mark '^What is the maximum number of players' | wc -l)" -ge 2 ]
}

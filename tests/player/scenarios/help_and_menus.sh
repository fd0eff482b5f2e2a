# The help key, the message box key and the menus a player goes back to: each key answers,
# a menu that opens says its name and its line once, and every way out of a screen, a
# review or a game leaves the player in a menu that takes his keys.

# The next heard lines, each matching its regex in turn, with no other line between them.
# Usage: hear_next REGEX...
hear_next() {
    local regex line
    for regex in "$@"; do
        player_until "$PLAYER_WAIT" "a line after line $PLAYER_CURSOR (/$regex/)" \
            awk -v n=$((PLAYER_CURSOR + 1)) 'NR == n { found = 1 } END { exit !found }' \
            "$PLAYER_HEARD"
        line=$(sed -n "$((PLAYER_CURSOR + 1))p" "$PLAYER_HEARD")
        grep -q -E -- "$regex" <<<"$line" || player_fail "heard '$line' where /$regex/ was due"
        PLAYER_CURSOR=$((PLAYER_CURSOR + 1))
        PLAYER_LAST_HEARD=$line
    done
}

# A text editor that only notes the files it is asked to open, one a line, in edited.log;
# set before the program starts.
recording_editor() {
    cat >"$PLAYER_DIR/editor.sh" <<EDITOR
#!/bin/sh
printf '%s\\n' "\$@" >>"$PLAYER_DIR/edited.log"
EDITOR
    chmod +x "$PLAYER_DIR/editor.sh"
    : >"$PLAYER_DIR/edited.log"
    export EDITOR="$PLAYER_DIR/editor.sh"
    unset VISUAL
}

# Waits until the editor has been asked COUNT times in all to open the manual.
manual_opened() {
    player_until "$PLAYER_WAIT" "the manual opened $1 times" \
        test "$(grep -c 'vellumar\.txt$' "$PLAYER_DIR/edited.log")" -ge "$1"
}

# Before a game: F1 in the main menu and in the help menu; Left and Escape back to the main
# menu; key review, which describes the window's keys and leaves the help menu as it was;
# the file chooser of the builder left unanswered.
scenario_help_and_menus_go_back() {
    player_session
    recording_editor
    first_start
    player_hear '^Single-Player Game$'
    player_key F1
    manual_opened 1
    # The menu still has the keys.
    player_key Down
    hear_next '^HELP$'
    # Left from the Single-User Menu: the main menu says its name and the line that led
    # away, once.
    player_key Up Return
    player_hear '^Single-User Menu$'
    player_hear '^New Game$'
    player_key Left
    hear_next '^Main Menu$' '^Single-Player Game$'
    player_key Down
    hear_next '^HELP$'
    player_key Return
    hear_next '^Help Menu$' '^HELP F1$'
    player_key F1
    manual_opened 2
    player_key Down
    hear_next '^Manual in Text Editor$'
    player_key Escape
    hear_next '^Main Menu$' '^HELP$'
    # Key review from the help menu: the window's own keys are described, not run.
    player_key Return
    hear_next '^Help Menu$' '^HELP F1$'
    walk Down '^Manual in Text Editor$' '^Key Review Mode Control-F1$'
    player_key Return
    player_hear '^Press Control-F1 when finished\.$'
    player_hear '^Key Review$'
    player_key ctrl+F3
    hear_next '^Message box: UP and DOWN read its lines, F3 or ESCAPE go back$'
    player_key F1
    hear_next '^Help: this manual in your text editor$'
    player_key ctrl+F1
    hear_next '^Key Review off$'
    [ "$(grep -c 'vellumar\.txt$' "$PLAYER_DIR/edited.log")" -eq 2 ] ||
        player_fail "key review opened the manual"
    # Escape after the review leaves the help menu.
    player_key Escape
    hear_next '^Main Menu$' '^HELP$'
    # The builder's Load Map, its chooser left with Escape: the next Escape leaves the
    # builder's menu.
    walk Down '^Options$' "^Builder's Menu$"
    player_key Return
    player_hear '^New Map$'
    player_key Down
    player_hear '^Load Map$'
    player_key Return
    player_hear '^Select Map File to Load$'
    player_until "$PLAYER_WAIT" "the chooser to take the keys" chooser_focused
    player_key Escape
    player_until "$PLAYER_WAIT" "the main window to have the keys again" main_window_focused
    player_key Escape
    player_hear '^Main Menu$'
    player_key Down
    player_hear '^Quit$'
}

chooser_focused() { player_has_focus && ! main_window_focused; }

# Twenty periods of a practise game, each new Infantry put on sentry so that the periods
# pass by themselves. Then Control-F3 and F1 answer, and what Control-F3 says is not cut
# when Control is let go.
scenario_window_keys_after_twenty_periods() {
    player_session
    recording_editor
    first_start
    new_practise_game
    local period=0
    while ((period < 20)); do
        player_hear '^(Your new Infantry +at|Time [0-9]+$)' 120
        case $PLAYER_LAST_HEARD in
        "Time "*) period=${PLAYER_LAST_HEARD#Time } ;;
        *)
            player_key s
            player_hear 'set to sentry'
            ;;
        esac
    done
    player_key ctrl+F3
    player_hear '^The message box is kept only while the display is on\. H reads the message history\.$'
    speech_kept 'The message box is kept only while the display is on. H reads the message history.' 2
    player_key F1
    manual_opened 1
}

# A game won: the menu it ends to takes the keys.
scenario_menu_after_a_win() {
    player_session
    first_start
    built_duel_map
    built_duel_game
    duel_until_won
    player_hear '^Congratulations, you have completely destroyed Player 2$'
    player_until "$PLAYER_WAIT" "the message box to take the keys" chooser_focused
    player_key Return
    player_hear '^Game Over$'
    player_until "$PLAYER_WAIT" "the message box to take the keys" chooser_focused
    player_key Return
    player_hear '^Single-User Menu$'
    player_hear '^New Game$'
    player_key Down
    hear_next '^Load a Previously-started Game$'
}

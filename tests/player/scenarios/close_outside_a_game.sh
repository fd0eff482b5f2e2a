# Alt+F4 where no game is played, and keys pressed behind the key that opens a question.
# With no game there is no game to leave: Alt+F4 is the close of the window it is pressed
# in (a box's Cancel, the builder's own leaving, the end of the program on the main menu),
# never the game's quitting question. Sourced by scenarios.sh, beside its shared steps.

# The program's main window, by its title.
program_main_window() {
    xdotool search --onlyvisible --pid "$PLAYER_PROGRAM_PID" --name '^(Vellumar|VLR)$' | head -n 1
}

# The builder's file-name box, then Alt+F4 sent to the main window as a key (as it comes
# while the program holds the keyboard behind a closing box): no quitting question. The box
# takes it as its Cancel, the builder keeps its map and the keys, and its own question of
# saving answers the next Q.
scenario_alt_f4_key_in_the_builders_file_box() {
    player_session
    first_start
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
    player_key k
    player_hear '^land at 1, 1\.'
    player_key q
    player_hear '^Would you like to save any changes you may have made\?$'
    player_wait_focus '^Confirm$'
    player_key y
    player_hear '^Enter Filename for Saved Game$'
    player_hear '^NewMap\.mf$'
    local main
    main=$(program_main_window)
    [ -n "$main" ] || player_fail "no main window to send the key to"
    player_said_mark
    # The box may go with the key's press: sending its release then finds no window.
    xdotool key --window "$main" alt+F4 2>/dev/null || true
    player_until "$PLAYER_WAIT" "the main window to have the keys again" main_window_focused
    player_key shift+Home
    player_wait_said 1 '^land at 1, 1\.'
    player_key q
    player_wait_said 1 '^Would you like to save any changes you may have made\?$'
    [ -z "$(player_said_since_mark '^Quitting\?|^Sorry, I really')" ] ||
        player_fail "the game's quitting question outside a game: $(player_said_since_mark .)"
    player_wait_focus '^Confirm$'
    player_key n
    player_hear '^Main Menu$'
}

# True when the quitting question is up, or the map has the keys.
question_or_map() {
    player_focus_in '^Select$' || main_window_focused
}

# Q and eight Escapes in one burst in a game, in its first periods, which end by themselves
# (the keys pressed meanwhile are held for the next period): the Escapes are the question's.
# They leave it, the first as its Cancel, or they are dropped with it; none waits unheard
# for the question to be left, to reach the map after it.
scenario_escapes_behind_the_quitting_key() {
    player_session
    first_start
    new_practise_game
    player_said_mark
    xdotool key --clearmodifiers q Escape Escape Escape Escape Escape Escape Escape Escape
    player_wait_said 1 '^Quitting\? Select one of the following'
    player_until "$PLAYER_WAIT" "the quitting question, or the map with the keys" question_or_map
    if player_focus_in '^Select$'; then
        player_key Escape
        player_until "$PLAYER_WAIT" "the quitting question left" main_window_focused
    fi
    # Left by an Escape, the question says where on the map the player is; no Escape held
    # for after it says it again.
    player_hear ' at [0-9]+, [0-9]+\.?$'
    local before
    before=$(player_said_since_mark ' at [0-9]+, [0-9]+\.?$' | wc -l || true)
    player_silent_for 3 ' at [0-9]+, [0-9]+\.?$'
    local after
    after=$(player_said_since_mark ' at [0-9]+, [0-9]+\.?$' | wc -l || true)
    ((after == before)) || player_fail "keys held behind the question reached the map: $(player_said_since_mark .)"
}

# The point tool with selections made: the desktop's close asks Q's question of writing them,
# rather than ending with them dropped. No answers it, and the tool ends as after Q.
scenario_point_tool_close_asks_to_save_selections() {
    point_tool_at_the_library
    player_wait_focus '^Form1$'
    player_key c
    player_hear '^Enter the radius in'
    player_type 0.4
    player_key Return
    player_hear 'newly selected'
    player_wait_focus '^Form1$'
    player_key alt+F4
    player_hear '^Would you like to update the database with the selections you have made\?$'
    player_wait_focus '^Save Selections$'
    player_key n
    player_wait_exit
}

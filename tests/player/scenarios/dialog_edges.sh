# The edges of a dialog's pick list answer as a menu's do, and Alt+F4 in the map builder
# leaves the builder as its own Q does.

# The next line heard must be exactly the given text.
next_heard_is() {
    player_hear '[[:alnum:]]'
    [ "$PLAYER_LAST_HEARD" = "$1" ] ||
        player_fail "heard '$PLAYER_LAST_HEARD' where '$1' was expected"
}

# The builder's new-map question of the number of players, a pick list opened on its first
# line "2": Up there and Down on the last line "5" keep the line and say it no more (the
# edge cue marks the edge); the next move says the next line.
scenario_pick_list_edges_keep_the_line() {
    player_session
    first_start
    builder_new_map
    player_type 15
    player_key Return
    player_hear '^Enter the number of Rows'
    player_type 15
    player_key Return
    player_hear '^What is the maximum number of computer and human players\?'
    player_hear '^2$'
    player_key Up Down
    next_heard_is 3
    walk Down '^4$' '^5$'
    player_key Down Up
    next_heard_is 4
    player_key Return
    player_hear '^Select the Unit Definition File'
}

# Alt+F4 while the builder has the keyboard (the desktop's Alt+F4, which the window manager
# takes, or the program's own) asks the builder's question of saving, not how to quit a game.
scenario_alt_f4_leaves_the_builder() {
    player_session
    first_start
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
    player_key alt+F4
    player_hear '^Would you like to save any changes you may have made\?$'
    player_not_heard '^Quitting\?'
    player_key n
    player_hear '^Main Menu$'
}

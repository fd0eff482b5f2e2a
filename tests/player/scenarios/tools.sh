# The tools: the map builder's drawing and naming, played by ear.

# The builder draws across unnamed sea and land and no name question comes; where-am-I
# knows the size of the new map's sea from the first key; Ctrl+N names the land once, and
# moving about inside it asks nothing more.
scenario_builder_names() {
    player_session
    first_start
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
    player_key shift+Tab
    player_hear_in_order '^sea - Unknown name\.$' '^This sea has been totally charted\.$' \
        '^It is a size of 225\.$'
    # Land at 1, 1 and 1, 2, drawn between moves over the sea.
    player_key k
    player_hear '^land at 1, 1\.'
    player_key Right
    player_hear '^sea at 2, 1\.'
    player_key Up
    player_hear '^sea at 2, 2\.'
    player_key Left
    player_hear '^sea at 1, 2\.'
    player_key k
    player_hear '^land at 1, 2\.'
    player_key Down
    player_hear '^land at 1, 1\.'
    # The next key is the builder's, not the answer to a question.
    player_key y
    player_hear '^Select the City Type$'
    player_key Escape
    player_not_heard 'Please enter a name'
    player_key ctrl+n
    player_hear '^2cells will be named\. What name would you like to give this area'
    player_type Rock
    player_key Return
    player_key Up
    player_hear '^Rock.* at 1, 2\.'
    player_key Right Left
    player_hear '^Rock.* at 1, 2\.'
    player_key shift+Tab
    player_hear '^land - Rock\.$'
    player_not_heard 'Please enter a name'
    player_not_heard 'cells will be named'
}

# The game summary (Shift+/) is heard once a press.
scenario_game_summary_once() {
    player_session
    first_start
    new_practise_game
    local press heard
    for press in 1 2 3 4 5 6; do
        player_key shift+slash
        player_hear '^Game Summary$'
        player_hear 'Map size [0-9]+ by [0-9]+'
        player_key Return
        player_hear '^Ok$'
    done
    player_silent_for 3 'Time remaining this turn'
    heard=$(grep -c 'Time remaining this turn' "$PLAYER_HEARD")
    [ "$heard" -eq 6 ] || player_fail "six presses, the summary heard $heard times"
}

# Keys that closed a list or a form in silence, or said a line twice: each now says where
# the player lands, once. Sourced by scenarios.sh, beside its shared steps.

# The texts said since the mark that are exactly the text given, counted.
said_exactly_since_mark() {
    player_said | tail -n "+$((${PLAYER_SAID_MARK:-0} + 1))" | grep -c -x -F -- "$1" || true
}

# Escape out of the message history opened over the map: the history closes and the place
# on the map is said, as Escape out of every other list says it.
scenario_history_left_by_escape() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key h
    player_hear '[[:alnum:]]'
    player_key Up
    player_hear '[[:alnum:]]'
    player_key Escape
    # The cursor is on the city the unit was made in: the city is shown there.
    player_hear '^Your .+ at [0-9]+, [0-9]+$'
}

# Enter on a line of the counts of a region opens its units: the first unit's line is said
# once, not once by the list and again by the counts.
scenario_region_counts_line_said_once() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key F2
    player_hear '^Entire Map|\(.*\) in '
    player_key Return
    player_hear '^Units by region$'
    player_hear '^Friendly '
    player_said_mark
    player_key Return
    player_hear '[[:alnum:]]'
    local line=$PLAYER_LAST_HEARD
    # Escape answers with the place: by then every answer of the Enter has been given.
    player_key Escape
    player_hear ' at [0-9]+, [0-9]+$'
    local times
    times=$(said_exactly_since_mark "$line")
    [ "$times" -eq 1 ] || player_fail "the line '$line' was said $times times"
}

# The builder's configuration form of a new map, cancelled after a game: the place said is
# the new map's first cell, where the cursor is, not a cell of the game that ended.
scenario_builder_form_cancelled_after_a_game() {
    player_session
    first_start
    practise_game_quit_to_the_main_menu
    # As large as the practise map, so that the game's cursor cell lies on the new map too.
    builder_configuration_form 24 24
    player_key Escape
    player_hear '^sea at [0-9]+, [0-9]+$'
    [ "$PLAYER_LAST_HEARD" = 'sea at 1, 1' ] ||
        player_fail "the cancelled form said '$PLAYER_LAST_HEARD', not the cursor's cell 1, 1"
}

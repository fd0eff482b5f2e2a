# A ship moved by a key out of its port with moves left: the step names the ship and its
# new cell (the hand-over after it says only the moves left); F6 at sea says the ship is
# within nothing; back into the port it docks. Sourced by scenarios.sh, beside the
# builder's steps of whole_game.sh.

# A Transport of the builder's player at the cursor.
builder_transport() {
    player_key F6
    player_hear '^Select the unit to Add for'
    player_hear '^Infantry'
    down_to '^Transport' 8
    player_key Return
    player_hear 'Use Enter to place an identical unit'
    player_hear '^How many units would you like to create\?'
    player_type 1
    player_key Return
}

# The land box with our city at 7, 7 on its south-west corner, sea at 6, 6, a Transport of
# ours in the city, and the enemy's city at 14, 14.
built_port_map() {
    builder_sea_with_a_land_box
    player_key F5
    player_hear '^Player 1'
    builder_city
    builder_transport
    builder_cursor_to 14 14
    player_key F5
    player_hear '^Player 2'
    builder_city
    builder_map_saved_and_left
}

scenario_ship_leaving_port_says_where() {
    player_session
    first_start
    built_port_map
    built_duel_game
    player_hear '^Your Transport +at 7, 7 within ' 120
    # South-west, onto the sea, one of its three moves used.
    player_key "$(step_key -1 -1)"
    player_hear '^(Your Transport +at 6, 6|[0-9]+ moves left)'
    [[ $PLAYER_LAST_HEARD == *"moves left" ]] &&
        player_fail "the step out of the port said only: $PLAYER_LAST_HEARD"
    player_hear '^2 moves left$'
    player_key F6
    player_hear '^Not within anything\.$'
    # Back into the port.
    player_key "$(step_key 1 1)"
    player_hear '^Your Transport +docked\.$'
}

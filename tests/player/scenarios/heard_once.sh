# Every line heard once and whole: a production chosen with Shift+P is confirmed, the
# question before giving up a production in progress is two sentences, and a ship stepped
# out of its port beside an enemy names its new cell once. Sourced by scenarios.sh, beside
# the builder's steps of whole_game.sh and leaving_port.sh.

# The land box with our city at 7, 7 on its south-west corner (sea at 6, 6) and the
# enemy's city at 14, 14; no units.
built_port_city_map() {
    builder_sea_with_a_land_box
    player_key F5
    player_hear '^Player 1'
    builder_city
    builder_cursor_to 14 14
    player_key F5
    player_hear '^Player 2'
    builder_city
    builder_map_saved_and_left
}

# The cursor put on our city by its coordinates; the land of a new map has no name yet,
# and the first look at it asks for one.
cursor_to_our_city() {
    player_key g
    player_hear '^Enter the X, Y coordinates:'
    player_type '7, 7'
    player_key Return
    player_hear '^(Please enter a name for the land|.*at 7, 7\.)'
    if [[ $PLAYER_LAST_HEARD == "Please enter a name for the land"* ]]; then
        player_key Return
        player_hear 'at 7, 7\.'
    fi
    return 0
}

# Shift+P on the city at the cursor, up to its production menu's first line (a production
# begun meanwhile is given up first).
production_menu_of_our_city() {
    player_key shift+P
    player_hear '^(What would you like to produce for Your City +at 7, 7\?|.*Go ahead anyway\?)'
    if [[ $PLAYER_LAST_HEARD == *"Go ahead anyway?" ]]; then
        player_key y
        player_hear '^What would you like to produce for Your City +at 7, 7\?'
    fi
    player_hear '^Infantry, '
}

# A Transport chosen with Shift+P for the coastal city is confirmed as its report says it;
# so is a Destroyer after its radar question, once.
scenario_production_choice_confirmed() {
    player_session
    first_start
    built_port_city_map
    built_duel_game
    cursor_to_our_city
    production_menu_of_our_city
    down_to '^Transport, ' 8
    player_key Return
    player_hear '^Will produce a Transport in [0-9]+ moves\.$'
    production_menu_of_our_city
    down_to '^Destroyer, ' 8
    player_key Return
    player_hear '^Would you like to build this unit with'
    player_key n
    player_hear '^Will produce a Destroyer in [0-9]+ moves\.$'
    player_silent_for 3 'Will produce a Destroyer'
}

# After two periods on its Infantry, Shift+P asks before giving it up, in whole sentences;
# No keeps it.
scenario_production_question_whole() {
    player_session
    first_start
    built_port_city_map
    built_duel_game
    player_hear '^Time 2$' 120
    cursor_to_our_city
    player_key shift+P
    player_hear 'Go ahead anyway\?$'
    local whole='^Your City +is currently producing Infantry\. You have already spent [0-9]+ time units building one\. This will be lost if you continue\. Go ahead anyway\?$'
    grep -q -E -- "$whole" <<<"$PLAYER_LAST_HEARD" ||
        player_fail "the production question was not whole: $PLAYER_LAST_HEARD"
    player_key n
    player_silent_for 2 '^What would you like to produce'
}

# Our city at 7, 8 on the land box's west edge with a Transport in it, and the enemy's city
# beside it at 7, 9, next to the sea cell 6, 8 as well.
built_port_beside_the_enemy_map() {
    builder_sea_with_a_land_box
    builder_cursor_to 7 8
    player_key F5
    player_hear '^Player 1'
    builder_city
    builder_transport
    builder_cursor_to 7 9
    player_key F5
    player_hear '^Player 2'
    builder_city
    builder_map_saved_and_left
}

# The Transport stepped out of its port by a key, next to the enemy's city: the alert wakes
# it and what is next to it is said; its new cell is said once, by the step, and the
# hand-over after it says only its moves left (it said the same line a second time).
scenario_port_alert_heard_once() {
    player_session
    first_start
    built_port_beside_the_enemy_map
    built_duel_game
    player_hear '^Your Transport +at 7, 8 within ' 120
    player_key "$(step_key -1 0)"
    player_hear '^Your Transport +is alerted +at 6, 8'
    player_hear '^(Player 2|Enemy).* to the '
    player_hear '^Your Transport +at 6, 8$'
    player_hear '^(Your Transport +at 6, 8|[0-9]+ moves left)$'
    [[ $PLAYER_LAST_HEARD == *"moves left" ]] ||
        player_fail "the Transport's new cell was said twice: $PLAYER_LAST_HEARD"
}

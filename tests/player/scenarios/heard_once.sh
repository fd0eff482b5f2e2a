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

# Shift+P on our city, the cursor put on it by its coordinates; a production in progress
# is first asked about, and the answer given is the argument (y or n). Ends on the
# question or the menu's prompt, whichever came.
# Usage: change_production_of_our_city ANSWER
change_production_of_our_city() {
    player_key g
    player_hear '^Enter the X, Y coordinates:'
    player_type '7, 7'
    player_key Return
    player_hear 'at 7, 7\.'
    player_key shift+P
    player_hear '^(What would you like to produce for Your City +at 7, 7\?|.*Go ahead anyway\?)'
    if [[ $PLAYER_LAST_HEARD == *"Go ahead anyway?" ]]; then
        player_key "$1"
        [ "$1" = y ] && player_hear '^What would you like to produce for Your City +at 7, 7\?'
    fi
    return 0
}

# A Transport chosen for the coastal city is confirmed as its report says it; after a
# period on it, Shift+P asks before giving it up, in two sentences.
scenario_production_heard_whole() {
    player_session
    first_start
    built_port_city_map
    built_duel_game
    # The land of the new map has no name yet: the first look at it asks for one.
    player_key g
    player_hear '^Enter the X, Y coordinates:'
    player_type '7, 7'
    player_key Return
    player_hear '^Please enter a name for the land'
    player_key Return
    player_hear 'at 7, 7\.'
    change_production_of_our_city y
    player_hear '^Infantry, '
    down_to '^Transport, ' 8
    player_key Return
    player_hear '^Will produce a Transport in [0-9]+ moves\.$'
    # A period passes on the Transport: the question says what is lost, each sentence whole.
    player_hear '^Time [0-9]+$' 120
    player_key shift+P
    player_hear 'Go ahead anyway\?$'
    local whole='^Your City +is currently producing Transports\. You have already spent [0-9]+ time units building one\. This will be lost if you continue\. Go ahead anyway\?$'
    grep -q -E -- "$whole" <<<"$PLAYER_LAST_HEARD" ||
        player_fail "the production question was not whole: $PLAYER_LAST_HEARD"
    player_key n
}

# Our city at 7, 7 with a Transport in it, an Infantry of ours at 9, 9, a Submarine of the
# enemy's at 5, 5 (next to the sea cell 6, 6) and the enemy's city at 14, 14.
built_port_with_a_submarine_map() {
    builder_sea_with_a_land_box
    player_key F5
    player_hear '^Player 1'
    builder_city
    builder_transport
    builder_cursor_to 9 9
    builder_infantry
    builder_cursor_to 5 5
    player_key F5
    player_hear '^Player 2'
    player_key F6
    player_hear '^Select the unit to Add for'
    player_hear '^Infantry'
    down_to '^Submarine' 8
    player_key Return
    player_hear 'Use Enter to place an identical unit'
    player_hear '^How many units would you like to create\?'
    player_type 1
    player_key Return
    builder_cursor_to 14 14
    builder_city
    builder_map_saved_and_left
}

# The Transport stepped out of its port by a key while the focus was last told for the
# Infantry: the alert, what is next to it, its new cell once, then only its moves left.
scenario_port_alert_heard_once() {
    player_session
    first_start
    built_port_with_a_submarine_map
    built_duel_game
    player_hear '^Your (Transport +at 7, 7 within|Infantry +at 9, 9)' 120
    if [[ $PLAYER_LAST_HEARD == "Your Transport"* ]]; then
        player_key d
        player_hear '^Your Infantry +at 9, 9'
    fi
    player_key g
    player_hear '^Enter the X, Y coordinates:'
    player_type '7, 7'
    player_key Return
    player_hear '^(Please enter a name for the land|.*at 7, 7\.)'
    if [[ $PLAYER_LAST_HEARD == "Please enter a name for the land"* ]]; then
        player_key Return
        player_hear 'at 7, 7\.'
    fi
    player_key "$(step_key -1 -1)"
    player_hear '^Your Transport +is alerted +at 6, 6'
    player_hear "^(Player 2|Enemy)'s Submarine"
    player_hear '^Your Transport +at 6, 6$'
    player_hear '^(Your Transport +at 6, 6|[0-9]+ moves left)$'
    [[ $PLAYER_LAST_HEARD == *"moves left" ]] ||
        player_fail "the Transport's new cell was said twice: $PLAYER_LAST_HEARD"
}

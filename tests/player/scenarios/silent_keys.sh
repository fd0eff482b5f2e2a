# Keys that used to answer with nothing: each now says what it did or where the player
# lands, and the program leaves no session bus of its own behind. Sourced by scenarios.sh,
# beside its shared steps.

# No D-Bus daemon started for this session's home outlives the program, and none left its
# address files in the home folder (the mark of a bus autolaunched on a machine without one).
no_session_bus_left() {
    player_stop_program
    [ ! -e "$HOME/.dbus" ] || player_fail "a session bus was autolaunched: $(find "$HOME/.dbus" | tr '\n' ' ')"
    local pid
    for pid in $(pgrep -x 'dbus-daemon|dbus-launch' || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q -x -F "HOME=$HOME"; then
            player_fail "$(cat "/proc/$pid/comm") $pid of this session outlives the program"
        fi
    done
}

# In a game, on the first unit: the memory keys, a unit list left by Escape and by Enter on
# a line, the command memory menu left by Escape, and sentry for the whole cell.
scenario_silent_keys_in_a_game() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key Tab
    player_hear '^Your (new )?Infantry +at [0-9]+, [0-9]+\.'
    player_key 5
    player_hear '^No place kept$'
    player_key shift+grave
    player_hear 'Memory name:'
    player_type Camp
    player_key Return
    player_hear '^In Memory$'

    player_key alt+F10
    player_hear '^Your units$'
    player_hear '^[0-9]+$'
    player_key Escape
    player_hear '^Your .* at [0-9]+, [0-9]+$'
    player_key alt+F10
    player_hear '^Your units$'
    player_hear '^[0-9]+$'
    list_down_to '^(new )?Infantry ' 3
    player_key Return
    player_hear '^Your (new )?Infantry +at [0-9]+, [0-9]+$'

    player_key F11
    player_hear '[[:alnum:]]'
    player_key Escape
    player_hear '^Your .* at [0-9]+, [0-9]+$'

    # Out of the city the unit is alone on its cell, and shown on it: the whole cell is
    # that unit.
    move_the_unit
    player_key shift+s
    player_hear '^1 units have been set to sentry$'
    no_session_bus_left
}

# Before a game: Options left by Escape, the map chooser of the builder with no map in it
# (its list walked, then left by Escape), and the builder's configuration form cancelled.
scenario_silent_keys_before_a_game() {
    player_session
    first_start
    open_options
    player_key Escape
    player_hear '^Options$'
    walk Down "^Builder's Menu$"
    player_key Return
    walk Down '.'
    walk Up '^New Map$'
    walk Down '^Load Map$'
    player_key Return
    player_hear '^Select Map File to Load$'
    player_hear '^Folder'
    player_key Down
    player_hear '^The list is empty$'
    player_key Up
    player_hear '^The list is empty$'
    player_key Escape
    player_hear '^Cancelled$'
    no_session_bus_left

    player_launch "$VELLUMAR"
    player_hear '^Main Menu$'
    builder_configuration_form
    player_key shift+Tab
    player_hear '^Cancel$'
    player_key Return
    player_hear '^sea at 1, 1$'
    no_session_bus_left
}

# In the builder, a city placed on a land mass of one cell for Player 1: Escape on its
# default production puts the question again until a unit type is chosen; then Escape on
# the search box says that the search is cancelled.
scenario_escape_answers_in_the_builder() {
    player_session
    first_start
    builder_land_at_the_corner
    player_key F5
    player_hear '^Player 1$'
    player_key ctrl+y
    player_hear '^Select the City Type$'
    player_key Return
    player_hear '^How many Player 1 cities would you like to create on this land mass\?$'
    player_type 1
    player_key Return
    player_hear 'Would you like to generate city names\?'
    player_key n
    local question='^What would you like the default production to be\? This can be changed later\.$'
    player_hear "$question"
    player_hear '^Infantry, Build Time'
    player_key Escape
    player_hear "$question"
    player_hear '^Infantry, Build Time'
    player_key Down
    player_hear '^Armour, Build Time'
    player_key Return
    player_key F3
    player_hear '^Search for:$'
    player_key Escape
    player_hear '^Cancelled$'
}

# Orders given to the check-marked lines of a unit list are counted by the units that took
# them. Sourced by scenarios.sh.

# The player's units listed (Alt+F10), walked down line by line; each line matching REGEX is
# check-marked. The last line matching CHECK is kept in LINE. An order's tick may hand the
# focus to a unit that waits for orders just after the list opened, which closes the list
# (with or without the unit's line): a walk that marks nothing then starts again, once the
# Down that went to the map has said its cell. Usage: walk_units REGEX [CHECK]
walk_units() {
    local regex=$1 check=${2:-^$} count i
    player_key alt+F10
    player_hear '^Your units$'
    player_hear '^[0-9]+$'
    count=$PLAYER_LAST_HEARD
    LINE=
    for ((i = 0; i < count; i++)); do
        player_key Down
        player_hear '(Distance| at [0-9]+, [0-9]+)'
        if [[ $PLAYER_LAST_HEARD != *Distance* ]]; then
            [ "$regex" = '^$' ] || player_fail "the unit list closed while its lines were marked"
            grep -q -E ' at [0-9]+, [0-9]+\.' <<<"$PLAYER_LAST_HEARD" ||
                player_hear ' at [0-9]+, [0-9]+\.'
            walk_units "$regex" "$check"
            return
        fi
        local line=$PLAYER_LAST_HEARD
        player_hear '^(selected|Unselected)$'
        if grep -q -E -- "$check" <<<"$line"; then LINE=$line; fi
        if grep -q -E -- "$regex" <<<"$line"; then
            player_key space
            player_hear '^selected$'
        fi
    done
}

# The count said after an order to the check-marked lines, in PLAYER_LAST_HEARD.
hear_order_count() {
    player_hear '^[0-9]+ units? ha(s|ve) been given the order$'
}

# Control-R (move randomly) on the city and its Infantry: the city refuses, one unit took
# it. Once the city has made another Infantry (which holds the period), S (sentry) on the
# city and the Infantry moving randomly: both took it, the city as its auto sentry, which
# its line then says (its production is kept: the list's core test checks it).
scenario_list_orders_counted() {
    player_session
    first_start
    new_practise_game
    first_unit
    walk_units 'Harbor|Infantry'
    player_key ctrl+r
    hear_order_count
    [ "$PLAYER_LAST_HEARD" = "1 unit has been given the order" ] ||
        player_fail "Control-R on a city and an Infantry: '$PLAYER_LAST_HEARD'"
    first_unit
    walk_units 'Harbor|Random'
    player_key s
    hear_order_count
    [ "$PLAYER_LAST_HEARD" = "2 units have been given the order" ] ||
        player_fail "S on a city and an Infantry: '$PLAYER_LAST_HEARD'"
    walk_units '^$' Harbor
    [[ $LINE == *"On Sentry"* ]] || player_fail "the city after S: '$LINE'"
}

# S on the city, an Infantry put on sentry in an earlier period and a new idle Infantry:
# the one asleep already is not counted, the city (now on auto sentry) and the new one are.
scenario_list_orders_count_only_changes() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key s
    player_hear '^1 units have been set to sentry$'
    # Periods pass while nothing needs the player, until the city's next Infantry.
    first_unit
    walk_units 'Harbor|Infantry'
    player_key s
    hear_order_count
    [ "$PLAYER_LAST_HEARD" = "2 units have been given the order" ] ||
        player_fail "S on a city, an Infantry on sentry and an idle one: '$PLAYER_LAST_HEARD'"
}

# R on the Infantry in focus: the order is said.
scenario_roam_order_said() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key r
    player_hear 'Infantry +set to Roaming\.$'
}

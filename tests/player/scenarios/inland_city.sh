# A city with land on every side, beside a coastal city, is inland: its production menu
# offers no ship. Sourced by scenarios.sh, beside its shared steps and the builder's steps
# of whole_game.sh.

# The last line of a city's production menu on land, and the ships it must not offer there.
INLAND_LAST_ITEM='^Heavy Tank, '
SHIP_ITEMS='^(Transport|Destroyer|Submarine|Carrier|Battleship), '

# The builder's land box with our city at 8, 8, land on its eight sides, and the enemy's
# city at 7, 8 on the coast beside it.
built_inland_city_map() {
    builder_sea_with_a_land_box
    builder_cursor_to 8 8
    player_key F5
    player_hear '^Player 1'
    builder_city
    builder_cursor_to 7 8
    player_key F5
    player_hear '^Player 2'
    builder_city
    builder_map_saved_and_left
}

# The cursor put on our city by its coordinates (its land named as offered), and its
# production menu opened: every line down to its last is a unit that walks or flies.
scenario_inland_city_offers_no_ships() {
    player_session
    first_start
    built_inland_city_map
    built_duel_game
    player_key g
    player_hear '^Enter the X, Y coordinates:'
    player_type '8, 8'
    player_key Return
    # The land of the new map has no name yet: the first look at it asks for one.
    player_hear '^Please enter a name for the land'
    player_key Return
    player_hear 'at 8, 8\.'
    # Periods pass meanwhile: the Infantry the city has begun may be given up first.
    player_key shift+P
    player_hear '^(What would you like to produce for Your City +at 8, 8\?|.*Go ahead anyway\?)'
    if [[ $PLAYER_LAST_HEARD == *"Go ahead anyway?" ]]; then
        player_key y
        player_hear '^What would you like to produce for Your City +at 8, 8\?'
    fi
    player_hear '^Infantry, '
    local i
    for ((i = 0; i < 13; i++)); do
        player_key Down
        player_hear '[[:alnum:]]'
        if grep -q -E -- "$SHIP_ITEMS" <<<"$PLAYER_LAST_HEARD"; then
            player_fail "the inland city offered a ship: $PLAYER_LAST_HEARD"
        fi
        if grep -q -E -- "$INLAND_LAST_ITEM" <<<"$PLAYER_LAST_HEARD"; then return 0; fi
    done
    player_fail "no line matching /$INLAND_LAST_ITEM/ in the production menu"
}

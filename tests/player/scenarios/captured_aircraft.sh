# Aircraft taken with a city: the enemy's Fighters inside the city the Infantry take change
# sides, and each can then be moved off the city by a key (its new cell is said), rested for
# the period (E: the next unit is handed the focus, not the same one again), deferred (D:
# it can be commanded later) and sent roaming; roaming over land and sea until low on fuel,
# none comes back "Blocked by land". Sourced by scenarios.sh, beside whole_game.sh's steps.

# Fighters of the builder's player at the cursor, as many as given.
builder_fighters() {
    player_key F6
    player_hear '^Select the unit to Add for'
    player_hear '^Infantry'
    down_to '^Fighter' 6
    player_key Return
    player_hear 'Use Enter to place an identical unit'
    player_hear '^How many units would you like to create\?'
    player_type "$1"
    player_key Return
}

# The duel map (whole_game.sh) with eight of the enemy's Fighters inside his city at 11, 8
# (each period a Fighter of the computer's flies out on an excursion one time in two: some
# are still in when the city falls), and an Infantry of his at 15, 15 that keeps him in the
# game once the city is taken.
built_duel_map_with_enemy_fighters() {
    built_duel_map_cities
    builder_fighters 8
    builder_cursor_to 15 15
    builder_infantry
    builder_map_saved_and_left
}

# Each Infantry that needs the player attacks the enemy's city at 11, 8 (or marches on it)
# until the city is taken with the Fighters in it; the city is named and kept producing.
# The Infantry left are put on sentry. Ends at the first Fighter handed the focus.
take_the_city_with_its_fighters() {
    # On a built map the enemy's units are named by his player's name ("Player 2 Fighter").
    local captured=0
    local events='^(Your Infantry +at [0-9]+, [0-9]+|Name of city at|What would you like to produce|Please enter a name for the land|(Enemy.s|Player 2) Fighter +is captured by Your|Your Fighter +at|You Win)'
    while :; do
        player_hear "$events" 120
        case $PLAYER_LAST_HEARD in
        "You Win"*) player_fail "the game was won before a Fighter was taken" ;;
        "Your Fighter"*) break ;;
        *" Fighter "*"is captured by Your"*)
            captured=$((captured + 1))
            continue
            ;;
        esac
        duel_city_question_answered && continue
        if ((captured > 0)); then
            player_key s
            continue
        fi
        infantry_goes_for_the_city
    done
    ((captured >= 1)) || player_fail "no Fighter was captured with the city"
}

# The Fighters taken with the city each answer every key: a step east out of the city says
# where it went, E hands the focus to another Fighter, D defers that one, and R sends the
# Fighters roaming. Over the next periods a Fighter that needs the player is never refused
# for the land or the sea it flies over, and a step by a key moves it or says why not.
scenario_captured_fighters_answer_their_keys() {
    player_session
    first_start
    built_duel_map_with_enemy_fighters
    built_duel_game
    take_the_city_with_its_fighters
    grep -q -E '^Your Fighter +at 11, 8 within .*Fuel [0-9]+\.' <<<"$PLAYER_LAST_HEARD" ||
        player_fail "the first Fighter handed the focus is not in the city: $PLAYER_LAST_HEARD"
    # Out of the city, onto the land east of it, with moves left: its new cell is said.
    player_key ctrl+l
    player_hear '^(Your Fighter +at 12, 8|Illegal move)'
    [[ $PLAYER_LAST_HEARD == "Illegal move"* ]] &&
        player_fail "the captured Fighter could not leave the city: $PLAYER_LAST_HEARD"
    player_hear '^5 moves left$'
    # E rests it for the period: the other Fighter, still in the city, is handed the focus.
    player_key e
    player_hear '^(Your Fighter +at 11, 8|[0-9]+ moves left)'
    [[ $PLAYER_LAST_HEARD == *"moves left" ]] &&
        player_fail "E handed the same Fighter back: $PLAYER_LAST_HEARD"
    # D defers it.
    player_key d
    player_hear '^Your Fighter +can be commanded later this turn'
    player_hear '^(Your Fighter +at|[0-9]+ moves left)'
    player_key r
    # For two periods: a Fighter in the open that needs the player is moved by a key and
    # sent roaming again; one in a city is rested (an alert there would wake it at once).
    local periods=0 line
    local events='^(Your Fighter +at [0-9]+, [0-9]+.*|[0-9]+ moves left|Your Infantry +at .*|Time [0-9]+|.*Blocked by (land|sea|water).*|.*ran out of fuel and crashed\.|Your Fighter +is low on fuel\.)$'
    while ((periods < 2)); do
        player_hear "$events" 120
        line=$PLAYER_LAST_HEARD
        case $line in
        *"Blocked by"*) player_fail "a Fighter was refused for what it flies over: $line" ;;
        *"crashed.") player_fail "a Fighter found no way back to its fuel: $line" ;;
        "Time "*) periods=$((periods + 1)) ;;
        "Your Infantry"*) player_key s ;;
        *"is low on fuel.") ;;
        *" within "*) player_key e ;;
        "Your Fighter"* | *"moves left")
            # A Fighter in the open is moved a step by a key, or told why not; then it roams.
            if [[ $line == "Your Fighter"* ]]; then
                player_key ctrl+comma
                player_hear '^(Your Fighter +at [0-9]+, [0-9]+|[0-9]+ moves left|.*landed\.|Illegal move, .*[[:alpha:]]|Trying to move past end of map\.|This unit has had all of its moves)'
                [[ $PLAYER_LAST_HEARD == "Illegal move, You can not move in that direction"* ]] &&
                    player_fail "a Fighter in the open could not move south: $PLAYER_LAST_HEARD"
            fi
            player_key r
            ;;
        esac
    done
}

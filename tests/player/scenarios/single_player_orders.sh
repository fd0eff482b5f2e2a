# The single-player game by ear: one choice makes one game, and orders given from a unit
# list act on the units of its lines. Sourced by scenarios.sh, beside its shared steps.

# The saved games of the practise game (the easiest skill) in the home folder.
practise_saves() {
    find "$HOME" -name '*Skill 1*.sf' | wc -l
}

# Enter pressed twice on the rule set: the second press, made while the rule set loads, is
# no second choice. The load says what it does; one game is set up and one game is saved.
scenario_rule_set_chosen_twice() {
    player_session
    first_start
    local before=$PLAYER_CURSOR
    new_practise_game Return
    local started=$PLAYER_CURSOR
    PLAYER_CURSOR=$before
    player_hear_in_order '^Standard$' '^Loading Standard$' '^What is the maximum number of players\?'
    PLAYER_CURSOR=$started
    # The game answers its keys: no second set-up holds them.
    player_key Tab
    player_hear '^Your City Harbor +at '
    player_not_heard '^What is the maximum number of players\?'
    player_not_heard "mirror the enemy's side\?"
    [ "$(practise_saves)" -eq 1 ] ||
        player_fail "saved games: $(find "$HOME" -name '*.sf' -printf '%f, ')"
}

# Two Infantry of the player's city: the first is put on sentry, and periods pass until
# the city has made the second.
two_infantry() {
    first_unit
    player_key s
    player_hear '^Your new Infantry +at '
}

# The player's units in a list (Alt+F10), its three lines heard: the city and its two
# Infantry, all on the city's cell.
list_your_units() {
    player_key alt+F10
    player_hear '^Your units$'
    player_hear '^3$'
}

# Down through a unit list to the line matching the regex; each line is heard with its
# check state after it. Usage: list_down_to REGEX COUNT
list_down_to() {
    local regex=$1 count=$2 i line
    for ((i = 0; i < count; i++)); do
        player_key Down
        player_hear 'Distance'
        line=$PLAYER_LAST_HEARD
        player_hear '^(selected|Unselected)$'
        if grep -q -E -- "$regex" <<<"$line"; then return 0; fi
    done
    player_fail "no line matching /$regex/ in $count lines"
}

# A path key in a unit list acts on the unit of the current line, not on the unit the
# player had in focus before the list opened, nor on what the cursor shows.
scenario_path_key_in_a_unit_list() {
    two_infantry_listed_with_a_place_east
    list_down_to 'Infantry .*On Sentry' 3
    player_key ctrl+7
    player_hear '(path set to|Problem setting path|set to attack)'
    [[ $PLAYER_LAST_HEARD =~ ^Your\ Infantry\ +path\ set\ to\ $PLACE\.?$ ]] ||
        player_fail "Control-7 on the sentry's line: '$PLAYER_LAST_HEARD'"
}

# A new practise game with two Infantry in the city, place 7 kept east of it, and the list
# of the player's units open.
two_infantry_listed_with_a_place_east() {
    player_session
    first_start
    new_practise_game
    two_infantry
    keep_place_east
    list_your_units
}

# Place 7 kept on the cell east of the city, and the cursor back on the city; PLACE is the
# cell of the place ("x, y").
keep_place_east() {
    player_key l
    player_hear ' at [0-9]+, [0-9]+'
    PLACE=${PLAYER_LAST_HEARD##* at }
    PLACE=${PLACE%%.*}
    player_key shift+7
    player_hear '^In Memory$'
    player_key j
    player_hear ' at [0-9]+, [0-9]+'
}

# Check-marked lines take one order each: Control-7 sends both Infantry to place 7; each
# is heard reaching it (the new one and the one that was on sentry).
scenario_one_order_for_check_marked_units() {
    two_infantry_listed_with_a_place_east
    list_down_to '^(new )?Infantry ' 3
    player_key space
    player_hear '^selected$'
    list_down_to '^(new )?Infantry ' 2
    player_key space
    player_hear '^selected$'
    player_key ctrl+7
    local arrived="Infantry +has reached its destination .* at $PLACE\$"
    player_hear "^Your (new )?$arrived"
    local first=${PLAYER_LAST_HEARD%% has*}
    player_hear "^Your (new )?$arrived"
    [ "${PLAYER_LAST_HEARD%% has*}" != "$first" ] ||
        player_fail "one Infantry heard reaching place 7 twice: $first"
}

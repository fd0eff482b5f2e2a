# A single-player game played by ear from its start to the taking of the enemy's city: the
# practise map mirrored (the enemy's city stands where ours would stand on the other side),
# the computer at its easiest. The game is saved by an emergency quit and loaded back
# halfway.

# The new game: the city heard at X, Y; the enemy's city is then at (25 - X, Y).
mirrored_practise_game() {
    new_game_to_the_mirror_question
    player_key y
    player_hear '^What would you like to produce for Your City +at ([0-9]+), ([0-9]+)\?'
    OUR_CITY=$(sed -E 's/.* at ([0-9]+), ([0-9]+)\?$/\1 \2/' <<<"$PLAYER_LAST_HEARD")
    player_hear '^Infantry'
    player_key Return
}

# The key that moves the unit in focus one cell by (dx, dy), north up.
step_key() {
    case "$1 $2" in
    "-1 1") echo ctrl+u ;; "0 1") echo ctrl+i ;; "1 1") echo ctrl+o ;;
    "-1 0") echo ctrl+j ;; "1 0") echo ctrl+l ;;
    "-1 -1") echo ctrl+m ;; "0 -1") echo ctrl+comma ;; "1 -1") echo ctrl+period ;;
    esac
}

# The key that moves the unit towards a compass direction as the look-around names it.
direction_key() {
    case $1 in
    NorthWest) step_key -1 1 ;; North) step_key 0 1 ;; NorthEast) step_key 1 1 ;;
    West) step_key -1 0 ;; East) step_key 1 0 ;;
    SouthWest) step_key -1 -1 ;; South) step_key 0 -1 ;; SouthEast) step_key 1 -1 ;;
    esac
}

# The unit in focus is sent on a path to the cell TARGET_X, TARGET_Y. In a network game
# the period may end between the keys: while its moves are finished F asks to wait, and
# the next period gives the unit the focus again, its cursor back on the unit. The order
# is then given again from F, as a player does who hears the new period come.
march_on_the_target() {
    local attempt
    for attempt in 1 2 3; do
        march_once && return 0
    done
    player_fail "the period ended three times while the unit was sent to $TARGET_X, $TARGET_Y"
}

# One try of march_on_the_target; fails (status 1) when the period ended meanwhile.
march_once() {
    local from=$PLAYER_CURSOR
    player_key f
    player_hear '^(Move to desired destination and press T\.|Please wait, the game is currently waiting to begin or to be unlocked\.)$'
    if [[ $PLAYER_LAST_HEARD == "Please wait"* ]]; then
        player_hear '^Time [0-9]+$'
        return 1
    fi
    player_key g
    player_hear '^Enter the X, Y coordinates:'
    player_type "$TARGET_X, $TARGET_Y"
    player_key Return
    player_hear "at $TARGET_X, $TARGET_Y\\."
    ! grep -q -E '^Time [0-9]+$' < <(sed -n "$((from + 1)),${PLAYER_CURSOR}p" "$PLAYER_HEARD") ||
        return 1
    player_key t
    player_hear '(Path set for|set to attack)'
}

# Each Infantry that needs the player marches on the enemy's city; one that stands next to
# an enemy attacks it, the city itself once beside it. Halfway the game is saved and loaded.
# The city taken is named, and the land it stands in keeps the one name the naming question
# gave it.
scenario_enemy_city_taken() {
    player_session
    first_start
    mirrored_practise_game
    local x y
    read -r x y <<<"$OUR_CITY"
    TARGET_X=$((25 - x)) TARGET_Y=$y
    local enemy_direction="" saved="" line period=0
    local events='^(Your (new )?Infantry +at [0-9]+, [0-9]+|Enemy.s .* to the [A-Za-z]+|Enemy.s City +occupied by Your|Time [0-9]+$)'
    while :; do
        player_hear "$events" 120
        line=$PLAYER_LAST_HEARD
        case $line in
        "Time "*)
            period=${line#Time }
            continue
            ;;
        "Enemy's City"*"occupied by Your"*) break ;;
        "Enemy"*)
            enemy_direction=${line#* to the }
            enemy_direction=${enemy_direction%%[^A-Za-z]*}
            continue
            ;;
        *" is alerted to "* | *" awakened by "* | *"has reached"*) continue ;;
        esac
        read -r x y <<<"$(sed -E 's/^Your (new )?Infantry +at ([0-9]+), ([0-9]+).*/\2 \3/' <<<"$line")"
        if [ -z "$saved" ] && ((period >= 12)); then
            saved=yes
            save_by_quitting_and_load
            continue
        fi
        local dx=$((TARGET_X - x)) dy=$((TARGET_Y - y))
        if [ -n "$enemy_direction" ]; then
            player_key "$(direction_key "$enemy_direction")"
        elif ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)); then
            player_key "$(step_key "$dx" "$dy")"
        else
            march_on_the_target
        fi
        enemy_direction=""
    done
    [ -n "$saved" ] || player_fail "the game was not saved and loaded on the way"
    player_hear "^Name of city at $TARGET_X, $TARGET_Y in (.*)\\?$"
    local land=${PLAYER_LAST_HEARD##* in }
    land=${land%\?}
    player_type Victory
    player_key Return
    player_hear "^What would you like to produce for Your City Victory +at $TARGET_X, $TARGET_Y\\?"
    player_key Return
    # The land's name, provisional until now, is asked about: the name proposed is the one
    # the city's question said.
    player_hear '^Please enter a name for the land'
    player_hear "^$(literal "$land")$"
    player_key Return
    player_hear "^Your Infantry +at $TARGET_X, $TARGET_Y within Your City Victory"
}

# A new 15 by 15 map in the builder: a sea with a box of land from 7, 7 to its north-east
# corner, the cursor left at 7, 7.
builder_sea_with_a_land_box() {
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
    local step
    for step in 1 2 3 4 5 6; do
        player_key Right Up
    done
    player_hear '^sea at 7, 7\.'
    BUILDER_X=7 BUILDER_Y=7
    player_key s
    player_hear '^Width of box:'
    player_type 9
    player_key Return
    player_hear '^Height of Box:'
    player_type 9
    player_key Return
}

# The builder's map checked, saved as the player's own map under the name offered, and the
# builder left.
builder_map_saved_and_left() {
    builder_verified_save_box
    player_key Return
    player_hear 'saved'
    player_key q
    player_hear 'save any changes you may have made\?'
    player_key n
}

# A duel map built by keys: the land box, our city at 7, 7, three Infantry of ours at 10, 7
# to 10, 9 and the enemy's only city at 11, 8, their neighbour.
built_duel_map() {
    built_duel_map_cities
    builder_map_saved_and_left
}

# The duel map's cities and Infantry, the builder's cursor left on the enemy's city at 11, 8
# for what a scenario adds there; the map is not saved yet.
built_duel_map_cities() {
    builder_sea_with_a_land_box
    player_key F5
    player_hear '^Player 1'
    builder_city
    local y
    for y in 7 8 9; do
        builder_cursor_to 10 "$y"
        builder_infantry
    done
    builder_cursor_to 11 8
    player_key F5
    player_hear '^Player 2'
    builder_city
}

# The builder's cursor walked to X, Y from BUILDER_X, BUILDER_Y.
builder_cursor_to() {
    local x=$BUILDER_X y=$BUILDER_Y
    while ((x < $1)); do player_key Right; x=$((x + 1)); done
    while ((x > $1)); do player_key Left; x=$((x - 1)); done
    while ((y < $2)); do player_key Up; y=$((y + 1)); done
    while ((y > $2)); do player_key Down; y=$((y - 1)); done
    player_hear " at $1, $2\\."
    BUILDER_X=$1 BUILDER_Y=$2
}

# A city for the builder's player at the cursor, kept there, producing Infantry.
builder_city() {
    player_key y
    player_hear '^Select the City Type$'
    down_to '^City' 3
    player_key Return
    player_hear 'is created\.\.\.'
    player_hear '^Keep it where it is'
    player_key Return
    player_hear '^What would you like to produce'
    player_hear '^Infantry'
    player_key Return
    player_hear ' at [0-9]+, [0-9]+\.'
}

# An Infantry for the builder's player at the cursor.
builder_infantry() {
    player_key F6
    player_hear '^Select the unit to Add for'
    player_hear '^Infantry'
    player_key Return
    player_hear 'Use Enter to place an identical unit'
    player_hear '^How many units would you like to create\?'
    player_type 1
    player_key Return
}

# The built map played from the player's own maps, as its Player 1, against the computer.
built_duel_game() {
    single_user_menu
    player_key Return
    player_hear '^Map Type or Size$'
    down_to '^Your Own Maps$' 6
    player_key Return
    player_hear '^NewMap'
    player_key Return
    player_hear 'Which of the following would you like to play\?'
    player_hear '^Player 1'
    player_key Return
    player_hear 'Time 0'
}

# Each Infantry that needs the player attacks the enemy's city at 11, 8, or marches on it
# when it stands further away, and a city taken is named and kept producing, until the game
# is won. A command given runs once, at the first Infantry's turn, in place of its move.
# Usage: duel_until_won [COMMAND]
duel_until_won() {
    local first_turn=${1:-}
    local events='^(Your Infantry +at [0-9]+, [0-9]+|Name of city at|What would you like to produce|Please enter a name for the land|You Win)'
    while :; do
        player_hear "$events" 120
        [[ $PLAYER_LAST_HEARD != "You Win"* ]] || return 0
        duel_city_question_answered && continue
        if [ -n "$first_turn" ]; then
            "$first_turn"
            first_turn=""
            continue
        fi
        infantry_goes_for_the_city
    done
}

# Answers the question heard last when a taken city asks it (its name, what it produces, a
# land's name). Fails (status 1) on any other line.
duel_city_question_answered() {
    case $PLAYER_LAST_HEARD in
    "Name of city"*)
        player_type Victory
        player_key Return
        ;;
    "What would"* | "Please enter"*) player_key Return ;;
    *) return 1 ;;
    esac
}

# The Infantry heard last ("Your Infantry at X, Y") attacks the enemy's city at 11, 8 from
# beside it, or marches on it from further away (one the city built after the three were
# lost, say).
infantry_goes_for_the_city() {
    local x y
    read -r x y <<<"$(sed -E 's/^Your Infantry +at ([0-9]+), ([0-9]+).*/\1 \2/' <<<"$PLAYER_LAST_HEARD")"
    local dx=$((11 - x)) dy=$((8 - y))
    if ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)); then
        player_key "$(step_key "$dx" "$dy")"
    else
        TARGET_X=11 TARGET_Y=8 march_on_the_target
    fi
}

# The duel game saved by an emergency quit and loaded back.
duel_saved_and_loaded() {
    saved=yes
    save_by_quitting_and_load 'NewMap.*\.sf$'
}

# A whole game won by keys: the enemy's city at 11, 8 is attacked by each Infantry that
# needs the player until the computer, its only city taken before it built anything, has
# nothing left and the game is won. The game is saved by an emergency quit and loaded at
# the first Infantry's turn, before any move.
scenario_whole_game_won() {
    player_session
    first_start
    built_duel_map
    built_duel_game
    local saved=""
    duel_until_won duel_saved_and_loaded
    [ -n "$saved" ] || player_fail "the game was not saved and loaded on the way"
    player_hear '^Congratulations, you have completely destroyed Player 2$'
}

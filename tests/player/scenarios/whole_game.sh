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

# The unit in focus is sent on a path to the cell TARGET_X, TARGET_Y.
march_on_the_target() {
    player_key f
    player_hear '^Move to desired destination and press T\.$'
    player_key g
    player_hear '^Enter the X, Y coordinates:'
    player_type "$TARGET_X, $TARGET_Y"
    player_key Return
    player_hear "at $TARGET_X, $TARGET_Y\\."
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

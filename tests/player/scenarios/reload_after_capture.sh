# Three players on a real game server, as in two_players.sh and three_players.sh: Jon takes
# Pia's only city while her one Infantry stands outside it, the host quits at once and hosts
# the saved turn file again ("Load a previous game"), and both joiners rejoin. Each comes
# back to his own place in the game (Pia to her Infantry, never to a new player's start on
# the city Jon holds), and every side reports the taken city under one owner and counts the
# same points in its Game Summary.
#
# Uses the steps of two_players.sh, three_players.sh and whole_game.sh; needs
# VELLUMAR_SERVER beside VELLUMAR.

RELOAD_NAMES=(Hanna Jon Pia)

# The practise map and its sides come out the same in every game the wizard makes for three
# (the game's chance is seeded): Hanna's Harbor stands at 20, 15 in Stonemere land, Jon's
# Lakeside at 17, 7 and Pia's Hilltop at 21, 9, both in Frostwood land. Jon's Infantry,
# marching from Lakeside, reaches Hilltop in three periods; Pia's, sent away to 23, 12, is
# there in two, and the cities make their next units six periods after the first.
RELOAD_HARBOR="20, 15"
RELOAD_LAKESIDE="17, 7"
RELOAD_HILLTOP="21, 9"
RELOAD_PIAS_POST="23, 12"

# The host makes a game for three; Jon and Pia join it, and the game begins for all three.
reload_three_join() {
    game_server_start
    network_player Hanna
    log_in Hanna
    MAX_PLAYERS=3 host_a_game
    local name
    for name in Jon Pia; do
        network_player "$name"
        log_in "$name"
    done
    join_as Jon Lakeside
    join_as Pia Hilltop
    for name in "${RELOAD_NAMES[@]}"; do
        player_as "$name"
        player_hear 'The game has begun\.'
    done
}

# The first Infantry of every side: Hanna's goes on sentry, Jon's marches on Hilltop and
# Pia's leaves it empty for a cell three steps away.
reload_first_units() {
    player_as Hanna
    player_hear "^Your (new )?Infantry +at $RELOAD_HARBOR\\b" "$TWO_PLAYERS_PERIOD_LIMIT"
    sentry_new_unit
    player_as Jon
    player_hear "^Your (new )?Infantry +at $RELOAD_LAKESIDE\\b" "$TWO_PLAYERS_PERIOD_LIMIT"
    reload_march_to "$RELOAD_HILLTOP"
    player_as Pia
    player_hear "^Your (new )?Infantry +at $RELOAD_HILLTOP\\b" "$TWO_PLAYERS_PERIOD_LIMIT"
    reload_march_to "$RELOAD_PIAS_POST"
}

# The unit in focus is sent on a path to the cell "X, Y".
reload_march_to() {
    TARGET_X=${1%%,*} TARGET_Y=${1##* } march_on_the_target
}

# Jon's Infantry walks into the empty Hilltop and takes it; he keeps its name and its build.
# Pia hears that she lost it, and puts her Infantry on sentry where it stopped. The three
# sides' events come in no fixed order: each is taken as it is heard. A unit stopped on its
# way (a step into rough ground may fail) is sent on again. Pia's loss may be told while her
# sentry order is answered, before the answer that its wait consumes: it is looked for in
# all she heard in this step.
reload_hilltop_taken() {
    local deadline=$((SECONDS + 3 * TWO_PLAYERS_PERIOD_LIMIT)) name taken="" told="" posted=""
    local events='^(Your (new )?Infantry +at [0-9]+, [0-9]+.*|.*Hilltop occupied by .*)$'
    player_as Pia
    local pia_from=$PLAYER_CURSOR
    while [ -z "$taken" ] || [ -z "$told" ] || [ -z "$posted" ]; do
        ((SECONDS < deadline)) ||
            player_fail "Hilltop not taken in three periods (taken: ${taken:-no}, Pia told: ${told:-no}, her Infantry at its post: ${posted:-no})"
        player_as Pia
        reload_heard_since "$pia_from" "^Your City Hilltop occupied by Jon's Infantry at $RELOAD_HILLTOP\$" &&
            told=yes
        for name in "${RELOAD_NAMES[@]}"; do
            player_as "$name"
            player_find "$events" >/dev/null || continue
            player_hear "$events"
            case "$name: $PLAYER_LAST_HEARD" in
            "Jon: Pia's City Hilltop occupied by Your Infantry at $RELOAD_HILLTOP")
                taken=yes
                player_hear "^Name of city at $RELOAD_HILLTOP in Frostwood land\\?\$"
                player_key Return
                player_hear "^What would you like to produce for Your City Hilltop at $RELOAD_HILLTOP\\?"
                player_key Return
                ;;
            "Pia: Your City Hilltop occupied by Jon's Infantry at $RELOAD_HILLTOP") told=yes ;;
            "Pia: Your Infantry at $RELOAD_PIAS_POST")
                posted=yes
                sentry_new_unit
                ;;
            # Jon's Infantry in the city it took waits for him: it holds the periods from
            # now on, for the sides to be compared within one.
            "Jon: Your Infantry at $RELOAD_HILLTOP within Your City Hilltop"*) ;;
            # A unit Lakeside makes once Hilltop is taken stays: a path from there is cut
            # short at once by the free city beside it, which keeps asking for it again.
            "Jon: Your"*) if [ -n "$taken" ]; then sentry_new_unit; else reload_march_to "$RELOAD_HILLTOP"; fi ;;
            "Pia: Your"*) reload_march_to "$RELOAD_PIAS_POST" ;;
            "Hanna: Your"*) sentry_new_unit ;;
            *) player_fail "unlooked-for: $PLAYER_LAST_HEARD" ;;
            esac
        done
        sleep 0.2
    done
}

# True when a line after line FROM of the session's transcript matches the regex, consumed
# or not. Usage: reload_heard_since FROM REGEX
reload_heard_since() {
    tail -n "+$(($1 + 1))" "$PLAYER_HEARD" | grep -q -E -- "$2"
}

# The report of the cell "X, Y" by the go-to key, left in PLAYER_LAST_HEARD.
reload_cell_report() {
    press_until_heard g '^Enter the X, Y coordinates:'
    player_type "$1"
    player_key Return
    player_hear " at $1\\."
}

# The cell report of "X, Y" on the session in use matches the regex.
# Usage: reload_cell_is "X, Y" REGEX
reload_cell_is() {
    reload_cell_report "$1"
    grep -q -E -- "$2" <<<"$PLAYER_LAST_HEARD" ||
        player_fail "Go To $1 said '$PLAYER_LAST_HEARD' (expected /$2/)"
}

# Hilltop is Jon's on every side: his own to him, with his Infantry in it, Jon's to Pia, and
# either Jon's or not yet seen to Hanna, whose units never came near it.
reload_hilltop_is_jons() {
    player_as Jon
    reload_cell_is "$RELOAD_HILLTOP" \
        "^Your City Hilltop at $RELOAD_HILLTOP\\..* Includes 1 Infantry\\."
    player_as Pia
    reload_cell_is "$RELOAD_HILLTOP" "^Jon's City Hilltop at $RELOAD_HILLTOP\\."
    player_as Hanna
    reload_cell_is "$RELOAD_HILLTOP" "^(Uncharted|Jon's City Hilltop) at $RELOAD_HILLTOP\\."
}

# The Game Summary of the session in use, as its period and each player's points in one
# line ("Time 12; Hanna Points:10; Jon Points:11; Pia Points:6"), left in RELOAD_SUMMARY.
# The box is read as it opens, then again; its first reading is taken.
reload_summary() {
    player_key shift+slash
    player_hear '^Game Summary$'
    local from=$PLAYER_CURSOR
    player_hear '^Remote game'
    RELOAD_SUMMARY=$(sed -n "$((from + 1)),${PLAYER_CURSOR}p" "$PLAYER_HEARD" |
        grep -E '^(Time [0-9]+|[A-Za-z]+ Points:-?[0-9]+) ?' | sed -E 's/^([^ ]+ [^ ]+).*/\1/' |
        paste -s -d ';' | sed 's/;/; /g')
    player_key Return
    player_until "$PLAYER_WAIT" "the Game Summary to close" main_window_focused
}

# Every side's Game Summary counts the same points for each player. A summary read as a
# period begins may come before the period's changes have reached that side, so the three
# are read again until they agree, for a period's time at most.
reload_points_agree() {
    local round=0 name summaries deadline=$((SECONDS + TWO_PLAYERS_PERIOD_LIMIT))
    while ((SECONDS < deadline)); do
        round=$((round + 1))
        summaries=""
        for name in "${RELOAD_NAMES[@]}"; do
            player_as "$name"
            reload_summary
            summaries+="$name: $RELOAD_SUMMARY"$'\n'
        done
        echo "Game Summaries, round $round:"
        printf '%s' "$summaries" | sed 's/^/    /'
        [ "$(printf '%s' "$summaries" | sed 's/^[A-Za-z]*: //' | sort -u | wc -l)" -eq 1 ] &&
            return 0
        sleep 1
    done
    player_fail "the three Game Summaries never agreed:"$'\n'"$summaries"
}

# The host quits at once: the game is saved and the joiners are told.
reload_host_quits() {
    player_as Hanna
    host_emergency_quit
    player_hear '^Game\.\.\.$'
    local name
    for name in Jon Pia; do
        player_as "$name"
        player_hear '^Your host player is no longer playing this game\. Shutting down\.'
        player_key Return
        player_hear '^Game\.\.\.$'
    done
}

# The host hosts the saved turn file again: the only one in the chooser. Both joiners are
# online and in no game: they are asked to rejoin.
reload_host_loads() {
    player_as Hanna
    player_key Return
    player_hear '^Game Menu$'
    player_hear '^Start a new game$'
    walk Down '^Load a previous game$'
    player_key Return
    player_hear '^Select Game File to Load$'
    player_hear '\.sfm$'
    player_key Return
    player_hear '^Game loaded\.$'
    player_hear 'retalliation time\?$'
    player_key n
    player_hear '^Jon has been asked to rejoin your game\.$'
    player_hear '^Pia has been asked to rejoin your game\.$'
}

# The line of each joiner's transcript where he was back in the game.
declare -A RELOAD_REJOINED_AT=()

# Jon, then Pia, asks to rejoin; each comes back into the game he had, with no question of a
# new player's start, and the game restarts. A player who was asked to name a city fails the
# test at once: he holds none in the saved game, and the city of his start is Jon's.
reload_both_rejoin() {
    local name
    for name in Jon Pia; do
        player_as "$name"
        ask_to_join_hannas_game
        player_hear 'Please wait while your request is being answered\.'
        player_hear '^You have joined the game\.'
        RELOAD_REJOINED_AT[$name]=$PLAYER_CURSOR
    done
    local heard
    for name in Jon Pia; do
        player_as "$name"
        player_hear '^(The game is restarting\.|Your new city|Name of city at .*)$'
        heard=$PLAYER_LAST_HEARD
        if [ "$heard" != "The game is restarting." ]; then
            player_try_hear '^Name of city at .*' 10 && heard=$PLAYER_LAST_HEARD
            player_fail "$name, rejoining the reloaded game, was given a new player's start: '$heard'"
        fi
    done
    player_as Hanna
    player_hear '^The game is restarting\.$'
}

# After the rejoin each side hears his own place: Hanna her Harbor, Jon his Lakeside and
# Hilltop, Pia her Infantry on sentry at its post; Hilltop is Jon's on every side.
reload_own_places_again() {
    player_as Hanna
    reload_cell_is "$RELOAD_HARBOR" "^Your City Harbor at $RELOAD_HARBOR\\."
    player_as Jon
    reload_cell_is "$RELOAD_LAKESIDE" "^Your City Lakeside at $RELOAD_LAKESIDE\\."
    player_as Pia
    reload_cell_is "$RELOAD_PIAS_POST" "^Your Infantry +at $RELOAD_PIAS_POST\\. on sentry\\."
    reload_hilltop_is_jons
}

# No joiner was handed a new city after his rejoin.
reload_no_new_start() {
    local name
    for name in Jon Pia; do
        player_as "$name"
        PLAYER_CURSOR=${RELOAD_REJOINED_AT[$name]} player_not_heard '^(Your new city|Name of city at .*)$'
    done
}

scenario_reload_after_capture() {
    # A failure shows the last lines each player heard, few enough for all three to be seen
    # in a CI log that cuts a test's output (a whole transcript can run to a thousand lines).
    PLAYER_FAIL_LINES=60
    step reload_three_join
    step reload_first_units
    step reload_hilltop_taken
    step reload_hilltop_is_jons
    step reload_points_agree
    step reload_host_quits
    step reload_host_loads
    step reload_both_rejoin
    step reload_own_places_again
    step reload_points_agree
    step reload_no_new_start
}

# Three players on a real game server with every unit on sentry, so that a period ends as
# soon as the last player is done. The server is stopped as the host opens a period and
# started again on its data: once at once, while the programs are still on their way back;
# once after twenty seconds, every box that says there is no connection left open until the
# others are back. Either way, the joiners' "finished" said while the host was away counts:
# once every player is back, the next period opens at once on every side, as it does with
# no restart, and is not held until the period's time runs out.
#
# Uses the steps of two_players.sh and three_players.sh; needs VELLUMAR_SERVER beside
# VELLUMAR.

# Seconds from the last player back to the next period heard by all three: a period of the
# quickest game lasts 200 s, and each side is done as it opens.
: "${RESTART_NEXT_PERIOD_LIMIT:=60}"

# The first unit of every side goes on sentry; the periods then end by themselves.
restart_units_on_sentry() {
    three_first_units
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        sentry_new_unit
    done
    PERIOD_PLAYERS=("${THREE_PLAYERS_NAMES[@]}")
    TWO_PLAYERS_PERIOD=$(three_current_period)
    periods 2
}

# A unit made on any side goes on sentry as soon as its player hears of it.
sentry_units_made() {
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        player_seek '^Your (new )?Infantry +at ' || continue
        player_consume_found
        sentry_new_unit
    done
}

# The server is killed as soon as the first joiner's program gives its speech the host's
# next "Time N" (a few milliseconds after the host's own): his moves of the new period are
# done as it opens, and his word of it goes out on the next tick, to a server that is going.
# Units made before it go on sentry as they are heard; those heard after it, once every
# player is back (see sentry_units_left). RESTART_PERIOD is the period the host opened, and
# RESTART_FROM each player's first line not yet read when the watch began.
declare -A RESTART_FROM=()
server_stopped_as_the_host_opens_a_period() {
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        RESTART_FROM[$name]=$((PLAYER_CURSOR + 1))
    done
    player_as Jon
    local log="$PLAYER_DIR/speech-dispatcher.log" server=$TWO_PLAYERS_SERVER_PID
    local seen="$PLAYER_DIR/period-at-stop"
    rm -f "$seen"
    # A watcher of its own: the test's loop polls too slowly for the moment. It names the
    # period it saw open: a loaded machine may start it after the next one has opened.
    (
        grep -m 1 -o -E 'Queueing message \|Time [0-9]+\| with priority' \
            < <(tail -n 0 -F "$log" 2>/dev/null) >"$seen.part"
        kill "$server"
        mv "$seen.part" "$seen"
    ) &
    PLAYER_PIDS+=($!)
    local deadline=$((SECONDS + TWO_PLAYERS_PERIOD_LIMIT))
    until [ -e "$seen" ]; do
        ((SECONDS < deadline)) || player_fail "the host opened no period for the server's stop"
        sentry_units_made
        player_nap 0.1
    done
    player_until "$PLAYER_WAIT" "the game server to stop" \
        bash -c "! kill -0 $server 2>/dev/null"
    wait "$server" 2>/dev/null || true
    RESTART_PERIOD=$(sed -n -E 's/.*\|Time ([0-9]+)\|.*/\1/p' "$seen")
    [ -n "$RESTART_PERIOD" ] || player_fail "the server stopped with no period opened"
    echo "the server stopped as period $RESTART_PERIOD opened"
}

# Every player connected again: a box of no connection that comes meanwhile is closed as it
# is heard.
all_back_online() {
    local name
    for name in "$@"; do
        player_as "$name"
        back_online
    done
}

# The next period after the one the host opened as the server stopped is heard by all three
# within RESTART_NEXT_PERIOD_LIMIT seconds; units made meanwhile go on sentry.
next_period_at_once() {
    local back=$SECONDS
    sentry_units_left
    TWO_PLAYERS_PERIOD=$RESTART_PERIOD TWO_PLAYERS_PERIOD_LIMIT=$RESTART_NEXT_PERIOD_LIMIT \
        periods 1
    TWO_PLAYERS_PERIOD=$((RESTART_PERIOD + 1))
    echo "period $TWO_PLAYERS_PERIOD heard by all $((SECONDS - back)) s after the last was back"
}

# How many lines a player heard since the server's stop (consumed or not) match the regex.
# Usage: heard_since_the_stop NAME REGEX (in a subshell of its own: it changes the player)
heard_since_the_stop() {
    player_as "$1"
    tail -n "+${RESTART_FROM[$1]}" "$PLAYER_HEARD" | grep -c -E -- "$2" || true
}

# A unit made as the server stopped, heard among the lines that bringing the player back
# consumed, still waits for its orders: it goes on sentry (the unit in focus).
sentry_units_left() {
    local name made sentried
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        made=$(heard_since_the_stop "$name" '^Your (new )?Infantry +at ')
        sentried=$(heard_since_the_stop "$name" '^1 units have been set to sentry$')
        ((made <= sentried)) && continue
        player_as "$name"
        sentry_new_unit
    done
}

# Whether the player heard that the server closed the connection since it stopped.
# Usage: told_of_the_close NAME
told_of_the_close() {
    (($(heard_since_the_stop "$1" '^The remote server has closed the connection$') > 0))
}

# The server is back within a few seconds, before the programs have given up on it.
short_outage() {
    server_stopped_as_the_host_opens_a_period
    player_nap 3
    game_server_start
    all_back_online "${THREE_PLAYERS_NAMES[@]}"
    next_period_at_once
    periods 2
}

# The players who have a box of no connection up: each has heard it, and it has the keys.
players_with_a_box() {
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        player_focus_in '^Error$' && echo "$name"
    done
    return 0
}

# Twenty seconds away: every program has heard that the server closed the connection, and
# a joiner who said he was done meanwhile has its box up. The server comes back; those with
# no box up come back first, then the others close their boxes and come back.
long_outage() {
    server_stopped_as_the_host_opens_a_period
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_until "$PLAYER_WAIT" "$name to hear that the connection closed" \
            told_of_the_close "$name"
    done
    player_nap 20
    local -a boxed=() free=()
    mapfile -t boxed < <(players_with_a_box)
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        [[ " ${boxed[*]} " == *" $name "* ]] || free+=("$name")
    done
    echo "boxes of no connection open on: ${boxed[*]:-nobody}"
    game_server_start
    all_back_online "${free[@]}"
    for name in "${boxed[@]}"; do
        player_as "$name"
        player_hear '^There is no connection with the server$'
        player_key Return
    done
    all_back_online "${boxed[@]}"
    next_period_at_once
    periods 2
}

scenario_server_restart_as_a_period_opens() {
    PLAYER_FAIL_LINES=60
    step three_host_and_join
    step restart_units_on_sentry
    step short_outage
    step long_outage
}

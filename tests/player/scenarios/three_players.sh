# Three players on a real game server on this machine, each with the real program on his
# own screen, home and speech, driven by keys and heard: the host makes a network game for
# three, two players join it, and periods run out with a unit waiting for orders on every
# side. Every player hears every period; a time-out the host's chat box holds is told to
# the joiners; what a joiner did in a period that ran out is kept; a joiner's game summary
# is heard after the time-out; a joiner's Login screen lets Tab move on; a joiner's account
# screen held open as a period runs out holds nobody.
#
# Uses the two-player test's steps (two_players.sh); needs VELLUMAR_SERVER beside VELLUMAR.

THREE_PLAYERS_NAMES=(Hanna Jon Bo)

# A player asks to join Hanna's game; she lets him in; he names his city and picks its
# first build and his land's name as offered.
# Usage: join_as NAME CITY
join_as() {
    player_as "$1"
    ask_to_join_hannas_game
    player_hear 'Please wait while your request is being answered\.'
    player_as Hanna
    player_hear "^$1 would like to join your game\\. Is this okay\\?"
    player_key y
    player_as "$1"
    player_hear '^Name of city at [0-9]+, [0-9]+'
    player_type "$2"
    player_key Return
    player_hear "^What would you like to produce for .*$2"
    player_key Return
    player_hear '^Please enter a name for the land'
    player_key Return
}

# The host makes a game for three; Jon and Bo join it, and the game begins for all three.
three_host_and_join() {
    game_server_start
    network_player Hanna
    log_in Hanna
    MAX_PLAYERS=3 host_a_game
    local name
    for name in Jon Bo; do
        network_player "$name"
        log_in "$name"
    done
    login_screen_left_by_tab
    join_as Jon Lakeside
    join_as Bo Hillfort
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        player_hear 'The game has begun\.'
    done
}

# The period all three have heard announced last (0 before any).
three_current_period() {
    local name period lowest=""
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        period=$(current_period)
        period=${period:-0}
        [ -z "$lowest" ] || ((period < lowest)) || continue
        lowest=$period
    done
    echo "$lowest"
}

# Every side's city made its first unit, which waits for orders: each player hears it.
three_first_units() {
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        player_hear '^Your (new )?Infantry +at ' "$TWO_PLAYERS_PERIOD_LIMIT"
    done
    THREE_PLAYERS_PERIOD=$(three_current_period)
}

# The period's time runs out with a unit waiting on every side while the host writes a
# chat: his open box holds the period's end, and the joiners, whose clocks show no time
# left, hear from the server whom the game waits for. He leaves the box: the joiners hear
# that the time is up, and every player hears the next period within a period's time, none
# missing.
# Usage: time_runs_out
time_runs_out() {
    local next=$((THREE_PLAYERS_PERIOD + 1)) name
    player_as Hanna
    player_hear '^20 seconds$' "$TWO_PLAYERS_PERIOD_LIMIT"
    press_until_heard ctrl+c '^Chat to"$'
    player_hear '^Fellow Game Players$'
    player_key Return
    player_hear '^Enter Chat:'
    for name in Jon Bo; do
        player_as "$name"
        player_hear '^(\*\*\*)?Chat from Server to Game Waiting for Hanna ?$' 90
    done
    player_as Hanna
    player_key Escape
    for name in Jon Bo; do
        player_as "$name"
        player_hear '^Time is up! Please wait while any of your units with operators finish there moves\.$'
    done
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        player_hear "^Time $next\$" 60
        three_periods_heard_in_order
    done
    THREE_PLAYERS_PERIOD=$next
}

# Every "Time N" the session in use heard, in order and none missing.
three_periods_heard_in_order() {
    local heard expected=""
    heard=$(periods_heard | tr '\n' ' ')
    local first=${heard%% *} last period
    last=$(echo "$heard" | awk '{print $NF}')
    for ((period = first; period <= last; period++)); do expected+="$period "; done
    [ "$heard" = "$expected" ] || player_fail "periods heard: $heard (expected $expected)"
}

# After the time-out a joiner's Game Summary is spoken, and Enter closes it.
joiner_summary() {
    player_as Bo
    player_key shift+slash
    player_hear 'You have been playing this game for [0-9]+ hours'
    player_key Return
}

# Jon moves his unit in the period that is to run out; after it ran out, the next period
# gives him his unit where he moved it: the host kept his move. A move over the network
# waits for the server's leave, so the unit's report (Tab) tells where it stands now.
joiner_moves_before_the_time_out() {
    player_as Jon
    player_key Tab
    player_hear '^Your (new )?Infantry +at [0-9]+, [0-9]+\.'
    local from direction attempt
    from=$(unit_cell "$PLAYER_LAST_HEARD")
    for direction in ctrl+l ctrl+i ctrl+comma ctrl+j; do
        player_key "$direction"
        for attempt in 1 2 3; do
            player_key Tab
            player_try_hear '^(Your (new )?Infantry +at [0-9]+, [0-9]+\.|Name of city at )' 10 ||
                continue
            if [[ "$PLAYER_LAST_HEARD" == "Name of city at "* ]]; then
                player_type Fort
                player_key Return
                player_hear '^What would you like to produce for '
                player_key Return
                continue
            fi
            THREE_PLAYERS_MOVED_TO=$(unit_cell "$PLAYER_LAST_HEARD")
            [ "$THREE_PLAYERS_MOVED_TO" != "$from" ] && return 0
        done
    done
    player_fail "Jon's unit moved in no direction from $from"
}

# The cell "X, Y" of a unit's report.
unit_cell() { echo "$1" | sed -E 's/^[^0-9]* at ([0-9]+, [0-9]+)\..*/\1/'; }

joiners_move_is_kept() {
    player_as Jon
    player_hear "^Your (new )?Infantry +at $THREE_PLAYERS_MOVED_TO\\b" 60
}

# A joiner's Login screen, before he joins: the EMail box holds no account name the
# program made, and Tab leaves a bad address with a word and moves on; Escape goes back to
# the multi-player menu, whose "Game..." he then takes.
login_screen_left_by_tab() {
    player_as Bo
    down_to '^Account Information$' 12
    player_key Return
    player_hear '^You must login to your account first$'
    player_hear '^EMail *$'
    player_type bo@example
    player_key Tab
    player_hear '^Invalid format of email address$'
    player_hear '^Password:$'
    player_key Escape
    player_hear '^Account Information$'
    player_not_heard 'vlr-'
    local i
    for ((i = 0; i < 12; i++)); do
        player_key Up
        player_hear '[[:alnum:]]'
        [ "$PLAYER_LAST_HEARD" = 'Game...' ] && return 0
    done
    player_fail "no \"Game...\" above \"Account Information\""
}

# In a field of an account screen: Tab to the next one, which is heard.
# Usage: three_tab_to REGEX
three_tab_to() {
    player_key Tab
    player_hear "$1"
}

# Bo, in the game, makes an account of the account service from the multi-player menu and
# logs in to it by Account Information: its "Change Account Information" screen opens, and
# he keeps it open.
bo_opens_his_account_screen() {
    player_as Bo
    player_key semicolon
    player_hear '^Game\.\.\.$'
    down_to '^Create Account$' 14
    player_key Return
    player_hear '^Full Name *$'
    player_type 'Bo Lind'
    three_tab_to '^EMail *$'
    player_type bo@example.org
    three_tab_to '^OK$'
    player_key Return
    player_hear '^Full Name Bo Lind$'
    three_tab_to '^EMail bo@example.org$'
    three_tab_to '^Phone Number *$'
    player_type 5550111
    three_tab_to '^Password:$'
    player_type sesame56
    three_tab_to '^Confirm Password:$'
    player_type sesame56
    three_tab_to "^What is your Mother's maiden name\?$"
    three_tab_to '^Answer: *$'
    player_type Lind
    three_tab_to '^Save$'
    player_key Return
    player_hear '^Account created successfully$'
    walk Up '^Password Change$' '^Account Information$'
    player_key Return
    player_hear '^You must login to your account first$'
    player_hear '^EMail bo@example.org$'
    three_tab_to '^Password:$'
    player_type sesame56
    three_tab_to '^OK$'
    player_key Return
    player_hear '^Logged in successfully$'
    player_hear '^Note that when making changes to your account information'
}

# The period runs out while Bo's account screen is open: the host's countdown ends, and
# both joiners hear that the time is up.
time_runs_out_over_bos_screen() {
    player_as Hanna
    player_hear '^1$' "$TWO_PLAYERS_PERIOD_LIMIT"
    THREE_PLAYERS_COUNTDOWN_END=$PLAYER_CURSOR
    THREE_PLAYERS_COUNTDOWN_AT=$SECONDS
    local name
    for name in Jon Bo; do
        player_as "$name"
        player_hear '^Time is up! Please wait while any of your units with operators finish there moves\.$'
    done
}

# All three hear the next period within a few seconds of each other, in order and none
# missing; had the host waited long, he heard whom for.
three_hear_the_next_period() {
    local next=$((THREE_PLAYERS_PERIOD + 1)) name start=$THREE_PLAYERS_COUNTDOWN_AT first="" last=""
    local -A at=()
    while ((${#at[@]} < ${#THREE_PLAYERS_NAMES[@]})); do
        ((SECONDS - start < 120)) || player_fail "\"Time $next\" heard only by: ${!at[*]}"
        for name in "${THREE_PLAYERS_NAMES[@]}"; do
            [ -z "${at[$name]:-}" ] || continue
            player_as "$name"
            player_seek "^Time $next\$" || continue
            player_hear "^Time $next\$"
            three_periods_heard_in_order
            at[$name]=$SECONDS
            [ -n "$first" ] || first=$SECONDS
            last=$SECONDS
        done
        player_nap 0.2
    done
    ((last - first <= 5)) ||
        player_fail "\"Time $next\" heard $((last - first)) s apart: Hanna ${at[Hanna]}, Jon ${at[Jon]}, Bo ${at[Bo]}"
    player_as Hanna
    if ((at[Hanna] - start > 8)); then
        sed -n "$((THREE_PLAYERS_COUNTDOWN_END + 1)),${PLAYER_CURSOR}p" "$PLAYER_HEARD" |
            grep -q -E '^Waiting for ' ||
            player_fail "the host waited $((at[Hanna] - start)) s without hearing for whom"
    fi
    THREE_PLAYERS_PERIOD=$next
}

# Right after the period began each player's key is answered: Bo leaves his screen (back in
# the menu, or on the map when the new period closed the menu), the host hears the time left
# (never below nothing), each hears his unit.
three_act_at_once() {
    player_as Bo
    player_key Escape
    player_hear '[[:alnum:]]' 10
    if [ "$PLAYER_LAST_HEARD" = 'Account Information' ]; then
        player_key Escape
        player_hear '[[:alnum:]]' 10
    fi
    player_as Hanna
    player_key shift+slash
    player_hear '^Time remaining this turn ' 10
    player_key Return
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        player_key Tab
        player_hear '^Your (new )?Infantry +at ' 10
    done
}

# Nobody ever heard a time below nothing.
nobody_heard_a_negative_time() {
    local name
    for name in "${THREE_PLAYERS_NAMES[@]}"; do
        player_as "$name"
        ! grep -E -- '-[0-9]+ (seconds|minutes)' "$PLAYER_HEARD" ||
            player_fail "heard a negative time"
    done
}

scenario_three_players_time_out() {
    PLAYER_FAIL_LINES=60
    step three_host_and_join
    step three_first_units
    step time_runs_out
    step joiner_summary
    step bo_opens_his_account_screen
    step joiner_moves_before_the_time_out
    step time_runs_out_over_bos_screen
    step three_hear_the_next_period
    step three_act_at_once
    step joiners_move_is_kept
    step nobody_heard_a_negative_time
}

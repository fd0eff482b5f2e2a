# A player's account logs in from a second program while he plays a network game: his
# program hears why its connection ended, and when he opens the multi-player menu it logs
# in again and he is back in his game, as after a server restart. His chat reaches the
# host, his Sentry on his last waiting unit is told to the host, the period that runs out
# ends for both at once, and his Game Summary counts him in the game.
#
# Uses the two-player test's steps (two_players.sh); needs VELLUMAR_SERVER beside VELLUMAR.

RELOGIN_PERIOD=0

# Hanna hosts, Jon joins; the second program (Twin) waits at its main menu meanwhile, so
# that it is ready before the first units wait for their players.
relogin_host_join_and_twin() {
    host_and_join
    network_player Twin
}

relogin_first_units() {
    first_units
    RELOGIN_PERIOD=$(both_current_period)
}

# Twin logs in with a copy of Jon's account file: Jon hears why his connection ended;
# Ok, then the multi-player menu (;) logs him in again, which throws Twin out; Escape.
jon_logs_in_again_after_a_login_elsewhere() {
    player_as Jon
    local file
    file=$(find "$HOME" -name VOZ.vlr | head -n 1)
    [ -n "$file" ] || player_fail "no account file in Jon's home"
    local relative=${file#"$HOME"/}
    player_as Twin
    mkdir -p "$(dirname "$HOME/$relative")"
    cp "$file" "$HOME/$relative"
    walk Down '^Multi-Player Game$'
    player_key Return
    player_hear '^Game\.\.\.$'
    player_as Jon
    player_hear '^Your account has just logged in on another connection\. +This connection is closed\.$'
    player_key Return
    player_key semicolon
    player_hear '^Connected$'
    player_hear '^Game\.\.\.$'
    player_key Escape
    player_as Twin
    player_hear '^Your account has just logged in on another connection\. +This connection is closed\.$'
    player_stop_program
}

# Jon's chat to the game is answered "Sent" and Hanna hears it.
jons_chat_reaches_hanna() {
    chat_to_game Jon Hanna 'back again'
}

# Jon puts his waiting unit on sentry: his turn is done, and the host hears it.
jons_sentry_is_told_to_the_host() {
    player_as Jon
    sentry_new_unit
    player_as Hanna
    player_hear '^Jon has finished their turn$'
}

# Hanna's unit still waits: the period runs out, and both hear the next one.
relogin_period_runs_out() {
    local next=$((RELOGIN_PERIOD + 1)) name
    player_as Hanna
    player_hear '^1$' "$TWO_PLAYERS_PERIOD_LIMIT"
    for name in Hanna Jon; do
        player_as "$name"
        player_hear "^Time $next\$" 60
    done
}

# Right after the new period each player's Game Summary answers at once, counts Jon in the
# game and says a time left that is not negative.
summaries_count_jon_in() {
    local name
    for name in Jon Hanna; do
        player_as "$name"
        player_key shift+slash
        player_hear '^Time remaining this turn '
        [[ "$PLAYER_LAST_HEARD" != *-* ]] || player_fail "a negative time: $PLAYER_LAST_HEARD"
        player_hear '^Jon Points:[0-9]+ Jon Active'
        player_key Return
    done
}

scenario_relogin() {
    PLAYER_FAIL_LINES=60
    step relogin_host_join_and_twin
    step relogin_first_units
    step jon_logs_in_again_after_a_login_elsewhere
    step jons_chat_reaches_hanna
    step jons_sentry_is_told_to_the_host
    step relogin_period_runs_out
    step summaries_count_jon_in
}

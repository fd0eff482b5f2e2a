# A host and a joiner on a real game server (the steps of two_players.sh), heard where the
# game waits on them: a player who has no network game to load hears so, a key pressed
# while a chat line is read, with a unit waiting for orders, does its work, and the Game
# Summary is heard once and whole on both sides.
#
# Needs VELLUMAR_SERVER, the game server program, beside VELLUMAR.

# From "Game..." of the multi-player menu: "Load a previous game" on a program that never
# hosted a game. The player hears that there is nothing to load; the game menu stays open.
nothing_to_load() {
    player_as Jon
    player_key Return
    player_hear '^Game Menu$'
    player_hear '^Start a new game$'
    walk Down '^Load a previous game$'
    player_key Return
    # The next line says so: no chooser that names its title and then is silent.
    player_hear '[[:alnum:]]'
    [[ "$PLAYER_LAST_HEARD" == "There is no saved network game to load. Only the host of a game can load it again"* ]] ||
        player_fail "heard '$PLAYER_LAST_HEARD' where nothing to load was to be said"
}

# The game menu stays open on its item; Left goes back to "Game..." of the multi-player
# menu.
back_to_game_item() {
    player_key Left
    player_hear '^Game\.\.\.$'
}

# A chat reaches the player whose unit waits for orders; S, pressed while the chat line is
# still being read, puts the unit on sentry at once.
# Usage: sentry_while_chat_is_read FROM TO TEXT
sentry_while_chat_is_read() {
    chat_to_game "$1" "$2" "$3"
    player_as "$2"
    player_key s
    player_hear '^1 units have been set to sentry$'
}

# The Game Summary of the session in use (Shift+/) is said once and whole: the program asks
# the speech server once for its text, and each of its lines is heard once, none cut or
# glued to another, up to the box's close and the next key's answer.
# Usage: summary_heard_once_and_whole NAME
summary_heard_once_and_whole() {
    player_as "$1"
    local asked
    asked=$(summaries_asked)
    player_key shift+slash
    player_hear '^Game Summary$'
    local from=$PLAYER_CURSOR
    player_hear '^Remote game, Speed [0-9]+ Map size '
    player_key Return
    player_hear '^(OK|Ok)$'
    player_key Tab
    player_hear '^Your '
    local heard
    heard=$(sed -n "$((from + 1)),${PLAYER_CURSOR}p" "$PLAYER_HEARD" | tr -d '\r')
    (($(summaries_asked) == asked + 1)) ||
        player_fail "the summary was asked for $(($(summaries_asked) - asked)) times"
    local whole='^You have been playing this game for [0-9]+ hours and [0-9]+ minutes\.$'
    [ "$(grep -c -- 'this game for' <<<"$heard")" = 1 ] &&
        [ "$(grep -c -E -- "$whole" <<<"$heard")" = 1 ] &&
        [ "$(grep -c -- 'Remote game' <<<"$heard")" = 1 ] &&
        [ "$(grep -c -- 'Points:' <<<"$heard")" = 2 ] &&
        [ "$(grep -c -E -- '^(Hanna|Jon) Points:[0-9]+ (Hanna|Jon) Active,$' <<<"$heard")" = 2 ] ||
        player_fail "the summary was not heard once and whole:"$'\n'"$heard"
}

# How many game summaries the program of the session in use asked the speech server to say:
# the server's log holds each text it was given (a text of several lines on as many lines),
# and a summary's playing time is in one.
summaries_asked() {
    awk '/Queueing message \|/ { text = "" } /Queueing message \|/, /\| with priority [0-9]+$/ {
            text = text $0
            if ($0 ~ /\| with priority [0-9]+$/ && text ~ /You have been playing this game for/)
                ++asked
        }
        END { print asked + 0 }' "$PLAYER_DIR/speech-dispatcher.log"
}

# Both players look at the summary several times while the game runs on (chats, the host's
# half-minute messages, periods' ends): every time it is heard once and whole.
summaries_heard_once_and_whole() {
    local round name
    for round in 1 2 3 4 5 6; do
        for name in Hanna Jon; do
            summary_heard_once_and_whole "$name"
        done
    done
}

scenario_network_waits() {
    PLAYER_FAIL_LINES=60
    game_server_start
    network_player Jon
    log_in Jon
    nothing_to_load
    back_to_game_item
    network_player Hanna
    log_in Hanna
    host_a_game
    join_the_game
    first_units
    sentry_while_chat_is_read Jon Hanna 'are you there'
    sentry_while_chat_is_read Hanna Jon 'I am here'
    summaries_heard_once_and_whole
}

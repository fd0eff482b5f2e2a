# A host and a joiner on a real game server (the steps of two_players.sh), heard where the
# game waits on them: a player who has no network game to load hears so, and a key pressed
# while a chat line is read, with a unit waiting for orders, does its work.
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
}

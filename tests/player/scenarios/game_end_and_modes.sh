# What a game leaves behind when it ends, and the modes that take the keyboard for a while
# (the options list, key review, the pause): each gives the keys back as it found them.

# One run across parts: a game quit at once, the menus after it, the builder, a new game.
# Nothing of the ended game's period may hold the keys of what comes after it.
scenario_builder_and_new_game_after_a_quit() {
    player_session
    first_start
    practise_game_quit_to_the_main_menu
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
    player_key k
    player_hear '^land at 1, 1\.'
    player_key Right
    player_hear '^sea at 2, 1\.'
    player_key q
    player_hear '^Would you like to save any changes you may have made\?'
    player_key n
    player_hear '^Main Menu$'
    # A new game after the builder: its keys answer from its first period. (The rules the
    # builder loaded name the water "sea".)
    PRACTISE_WATER='(Water|Sea)' new_practise_game
    player_key Tab
    player_hear '^Your City Harbor +at [0-9]+, [0-9]+\.'
}

# Tab leaves the options as Escape does; key review then has the keys until Control-F1.
scenario_key_review_after_options_left_by_tab() {
    player_session
    first_start
    open_options
    # Tab closes the options: the main menu has the keys again, on the line it was on.
    player_key Tab
    walk Up '^HELP$'
    player_key Return
    player_hear '^Help Menu$'
    player_hear '^HELP F1$'
    down_to '^Key Review Mode' 6
    player_key Return
    player_hear '^Press Control-F1 when finished\.$'
    player_hear '^Key Review$'
    # Space is described, not run on a list left open behind the review.
    player_key space
    player_key ctrl+F1
    player_hear '^Key Review off$'
    # The help menu has the keys again, on the line it was on.
    player_key Up
    player_hear '^Manual in Text Editor$'
    # Escape leaves the help menu, as it does before a review.
    player_key Escape
    player_hear '^Main Menu$'
    player_hear '^HELP$'
    walk Down '^Options$'
    player_key Return
    player_hear '^Options - Press space to change any option$'
    # Space during the review changed nothing.
    player_hear '^Speech: Screen Reader$'
}

# P at the very start of a game pauses it, and the next P resumes it, whatever the period's
# end did to the game keys meanwhile.
scenario_pause_at_game_start() {
    player_session
    first_start
    new_practise_game
    player_key p
    player_hear '^Paused$'
    # The player has nothing to move: his moves of the period come to their end while the
    # game is paused, and the period waits for the pause.
    player_silent_for 3 '^Time [0-9]+$'
    player_key p
    player_hear '^(Unpaused|Game keys are off)'
    [ "$PLAYER_LAST_HEARD" = Unpaused ] || player_fail "P did not resume: $PLAYER_LAST_HEARD"
    player_hear '^Time [0-9]+$'
}

# Fails when the program stops its own speech within the given seconds after it last said
# the text (the player's keys stop it too: call it before the next key).
# Usage: speech_kept TEXT SECONDS
speech_kept() {
    local text=$1 deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        ! awk -v said="Queueing message |$text|" '
            index($0, said) { after = 0; seen = 1 }
            seen && /DATA:\|(STOP|CANCEL) SELF/ { after = 1 }
            END { exit !after }' "$PLAYER_DIR/speech-dispatcher.log" ||
            player_fail "the program stopped its own speech after '$text'"
        player_nap 0.2
    done
}

# Control-F1 turns key review on and off, and each is heard to its end: letting go of
# Control after Control-F1 is not a lone tap of Control, which silences speech.
scenario_key_review_heard() {
    player_session
    first_start
    new_practise_game
    first_unit
    player_key ctrl+F1
    player_hear '^Key Review$'
    speech_kept 'Key Review' 2
    # A key is described, not run.
    player_key F4
    player_hear '^Unit status$'
    player_key ctrl+F1
    player_hear '^Key Review off$'
    speech_kept 'Key Review off' 2
    player_key F4
    player_hear '^Coordinates [0-9]+ [0-9]+$'
}

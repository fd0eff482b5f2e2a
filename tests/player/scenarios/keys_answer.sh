# Every key a player presses is answered where he is: a menu keeps the keys at its edges, a
# function key or a Control letter chooses no menu line and presses no button, a yes/no
# question says how it is answered when Escape is pressed, a focused button answers Enter,
# typing echoes only what it types, and the options name the voice the program speaks with.

# The heard lines after line FROM (a cursor value), up to now.
heard_since() { tail -n "+$(($1 + 1))" "$PLAYER_HEARD"; }

# Up on the first line and Down on the last keep a sub-menu on show: the next key walks it,
# and the main menu is not opened behind it.
scenario_menu_edges_keep_the_menu() {
    player_session
    first_start
    single_user_menu
    player_key Up
    walk Down '^Load a Previously-started Game$'
    player_key Down
    walk Up '^New Game$'
    player_not_heard '^Main Menu$'
}

# F2 (whose key code is that of "q"), Shift+F2, Control+F2 and Control+Q do not choose
# Quit in the main menu; F4 (the code of "s") does not open the single-player menu; on a
# yes/no question F10 (the code of "y") does not answer yes.
scenario_function_keys_are_no_hot_letters() {
    player_session
    first_run_to_the_braille_question
    player_hear '^yes$' # the button the question opens on
    player_key F10 ctrl+y n
    player_hear '^(yes|No)$'
    [ "$PLAYER_LAST_HEARD" = No ] || player_fail "F10 or Control+Y answered yes"
    player_hear 'Would you like to use the video display\?'
    player_key n
    player_hear '^Main Menu$'
    player_key F2 shift+F2 ctrl+F2 ctrl+q F4
    walk Down '^HELP$'
    player_not_heard '^Single-User Menu$'
}

# Escape on a yes/no question (the mirrored map of a new game) is answered aloud, and the
# question stays until it is answered.
scenario_escape_on_a_yes_no_question() {
    player_session
    first_start
    new_game_to_the_mirror_question
    player_key Escape
    player_hear '^Answer yes or no$'
    player_key n
    player_hear '^No$'
    player_hear '^Name of city at [0-9]+, [0-9]+'
}

# Enter on the focused OK button of the builder's configuration form presses it.
scenario_enter_presses_a_focused_button() {
    player_session
    first_start
    builder_configuration_form
    # Back from the first field: Cancel, then OK.
    player_key shift+Tab
    player_hear '^Cancel$'
    player_key shift+Tab
    player_hear '^OK$'
    player_key Return
    # The form closed: the builder has the keys.
    player_key shift+Home
    player_hear '^sea at 1, 1\.'
}

# Control with a letter in a text box types nothing and says no control character.
scenario_typing_echoes_printable_characters() {
    player_session
    first_start
    builder_new_map
    local from=$PLAYER_CURSOR
    player_key ctrl+b ctrl+w ctrl+e
    player_type 7
    player_hear '^7$'
    if heard_since "$from" | grep -q -E '[[:cntrl:]]|^\^'; then
        player_fail "a control character was said: $(heard_since "$from" | grep -E '[[:cntrl:]]|^\^' | cat -v)"
    fi
}

# The options name the voice this program speaks with.
scenario_options_name_the_voice() {
    player_session
    first_start
    open_options
    player_key space
    player_hear '^Speech: eSpeak NG voice$'
}

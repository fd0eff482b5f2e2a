# A box that start-up shows is heard: speech is ready before it. A bad line in the player's
# key file is said, Enter takes the box away, the standard keys stay in force and the main
# menu answers the keys; the same for the box of the web check.

# Leaves the program by the main menu's Quit.
quit_from_the_main_menu() {
    walk Down '^HELP$' '^Options$' "^Builder's Menu$" '^Quit$'
    player_key Return
    player_wait_exit
}

# Writes the player's key file, found under the home folder. Usage: key_file TEXT
key_file() {
    local keys
    keys=$(find "$HOME" -name Newkeys.ini | head -n 1)
    [ -n "$keys" ] || player_fail "no Newkeys.ini under the home folder"
    printf '%b' "$1" >"$keys"
}

# Starts the program again, hears the box's text and takes the box away by Enter.
start_and_hear_the_box() {
    player_launch "$VELLUMAR"
    player_hear "$1"
    player_key Return
}

# The main menu has the keys: the first arrow key opens it (while the intro or the theme
# still plays) or walks it, and the next keys walk it back to its first line.
main_menu_answers() {
    player_until "$PLAYER_WAIT" "the main window to have the keys" main_window_focused
    player_key Down
    player_hear '^(Main Menu|HELP)$'
    [ "$PLAYER_LAST_HEARD" = HELP ] || player_hear '^(Single-Player Game|HELP)$'
    [ "$PLAYER_LAST_HEARD" = HELP ] || walk Down '^HELP$'
    walk Down '^Options$'
    walk Up '^HELP$' '^Single-Player Game$'
}

scenario_start_up_boxes_are_heard() {
    player_session
    first_start
    quit_from_the_main_menu

    key_file '[Q] [66]\r\n'
    start_and_hear_the_box \
        '^Standard keystroke is found to be numeric where a keystroke format is required\. +Text: \[Q\] \[66\]$'
    main_menu_answers
    quit_from_the_main_menu

    # A standard key moved twice: the second line is refused.
    key_file '[Q] [B]\r\n[W] [B]\r\n'
    start_and_hear_the_box '^Original key B not a known standard keystroke$'
    main_menu_answers
    quit_from_the_main_menu

    # The web check, with an address it cannot use (nothing is fetched).
    key_file "' no keys moved\r\n"
    local settings
    settings=$(find "$HOME/.config" -path '*HarkwellVLR*' -name '*.conf' | head -n 1)
    [ -n "$settings" ] || player_fail "no settings file under $HOME/.config"
    printf '\n[Network]\nWebHost=ftp://vellumar.invalid\n' >>"$settings"
    start_and_hear_the_box '^The specified address is invalid$'
    main_menu_answers
    quit_from_the_main_menu
}

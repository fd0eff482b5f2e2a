# The main menu, whatever brings it back, says its name and the line it opens on, and every
# arrow key walks it from there: a player counting arrows lands where he counted. Sourced
# by scenarios.sh.

# The main menu back: its name, its first line, then each arrow moves.
main_menu_is_back() {
    player_hear '^Main Menu$'
    player_hear '^Single-Player Game$'
    walk Down '^HELP$' '^Options$'
    walk Up '^HELP$' '^Single-Player Game$'
}

# A game left, a toolbox run that ends, the toolbox's file chooser and the saved-game
# chooser closed; and Escape in the main menu before a game.
scenario_main_menu_comes_back() {
    player_session
    first_start
    # A game left, and its menu left (first: the toolbox below puts other rules in force).
    new_practise_game
    emergency_quit
    player_key Escape
    main_menu_is_back

    # A toolbox run that ends: the rule set compiled.
    cp "$here/../../data/Unit Definitions/Standard.txt" \
        "$HOME/Documents/Vellumar Data/YourUnitDefinitions/returns.txt"
    toolbox_item 'Create Parsed UDF File - Last Step'
    player_hear 'Select XML text File to Load'
    player_hear '^Folder'
    down_to '^returns' 4
    player_key Return
    player_hear '^Parsed Successfully$'
    main_menu_is_back

    # The toolbox's file chooser closed.
    toolbox_item 'Unit Creater - Step 2'
    player_hear 'Select XML text File to Load'
    player_hear '^Folder'
    player_key Escape
    main_menu_is_back

    # The saved-game chooser closed.
    single_user_menu
    walk Down '^Load a Previously-started Game$'
    player_key Return
    player_hear '^Select Game File to Load$'
    player_hear '^Folder'
    player_key Escape
    main_menu_is_back

    # Before a game the main menu cannot be left: Escape says the line it stays on.
    player_key Escape
    player_hear '^Single-Player Game$'
    walk Down '^HELP$'
}

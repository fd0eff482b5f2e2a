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

# Every submenu of the main menu opened from its first line and left by the given key
# (Escape, Left or BackSpace): each time the main menu says its name and the line that led
# away. The toolbox's menu lies two levels down: the key leaves it one level at a time.
# Usage: submenus_lead_back KEY
submenus_lead_back() {
    local key=$1
    player_key Return
    hear_next '^Single-User Menu$' '^New Game$'
    player_key "$key"
    hear_next '^Main Menu$' '^Single-Player Game$'
    player_key Down
    hear_next '^HELP$'
    player_key Return
    hear_next '^Help Menu$' '^HELP F1$'
    player_key "$key"
    hear_next '^Main Menu$' '^HELP$'
    walk Down '^Options$' "^Builder's Menu$"
    player_key Return
    hear_next '^New Map$'
    walk Down '^Load Map$' '^Unit Definition File Toolbox$'
    player_key Return
    hear_next '^General UDF Creator - Step 1$'
    player_key "$key"
    hear_next '^Unit Definition File Toolbox$'
    player_key "$key"
    hear_next '^Main Menu$' "^Builder's Menu$"
    walk Up '^Options$' '^HELP$' '^Single-Player Game$'
}

# Each step of the toolbox left by its first Cancel or Escape: the new file's name box of
# the first, the file chooser of the others. Afterwards every submenu of the main menu
# leads back to it by Escape, and after the second and third step by Left and Backspace.
scenario_every_menu_leads_back_after_a_tool() {
    player_session
    first_start
    player_hear '^Single-Player Game$'
    toolbox_item 'General UDF Creator - Step 1'
    player_hear 'Would you like to create a new UDF file'
    player_key Escape
    player_hear '^Answer yes or no$'
    player_key y
    player_hear 'What would you like to call your UDF File'
    player_key Escape
    main_menu_is_back
    submenus_lead_back Escape
    local step keys=(Left BackSpace)
    for step in 'Unit Creater - Step 2' 'Attack Table Creater - Step 3' \
        'Build Table Creater - Step 4'; do
        toolbox_item "$step"
        player_hear 'Select XML text File to Load'
        player_hear '^Folder'
        player_key Escape
        player_hear '^Cancelled$'
        main_menu_is_back
        submenus_lead_back Escape
        if ((${#keys[@]} > 0)); then
            submenus_lead_back "${keys[0]}"
            keys=("${keys[@]:1}")
        fi
    done
}

# From the main menu on its first line to an item of the builder's menu, chosen.
# Usage: builder_item REGEX
builder_item() {
    walk Down '^HELP$' '^Options$' "^Builder's Menu$"
    player_key Return
    player_hear '^New Map$'
    [ "$1" = '^New Map$' ] || down_to "$1" 3
    player_key Return
}

# The options, the builder's new map and the sound-pack creator each left by Escape, and
# the help menu's About box and sound reference closed: after each, every submenu of the
# main menu leads back to it.
scenario_every_menu_leads_back_after_a_screen() {
    player_session
    first_start
    player_hear '^Single-Player Game$'
    walk Down '^HELP$' '^Options$'
    player_key Return
    player_hear '^Options - Press space to change any option$'
    player_key Escape
    player_hear '^Options$'
    walk Up '^HELP$' '^Single-Player Game$'
    submenus_lead_back Escape

    builder_item '^New Map$'
    player_hear '^Enter the number of columns'
    player_key Escape
    main_menu_is_back
    submenus_lead_back Left

    builder_item '^Sound Pack Creator$'
    player_hear '^Sound Pack Filename:$'
    player_key Escape
    main_menu_is_back
    submenus_lead_back BackSpace

    # The help menu's screens close back into it, which leads back to the main menu.
    walk Down '^HELP$'
    player_key Return
    hear_next '^Help Menu$' '^HELP F1$'
    down_to '^About Vellumar$' 5
    player_key Return
    player_hear '^Vellumar version'
    player_key Return
    player_hear '^About Vellumar$'
    player_key Escape
    hear_next '^Main Menu$' '^HELP$'
    player_key Return
    hear_next '^Help Menu$' '^HELP F1$'
    down_to '^Sound Reference$' 4
    player_key Return
    player_hear '^Press Return to hear sound$'
    player_key Escape
    player_hear '^Sound Reference$'
    player_key Escape
    hear_next '^Main Menu$' '^HELP$'
}

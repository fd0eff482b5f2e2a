# A map built with an introduction, by ear: its introduction box says what is edited, the
# save box takes a name typed on its OK button, the builder's first key after loading the
# map acts, and the introduction is heard when the map is chosen for a game.

# The builder's configuration form, from its password box down to the introduction box,
# where TEXT is typed; the caret keys say what the box holds. Then OK.
built_map_introduction() {
    local text=$1
    walk Tab 'Should the game add additional free cities\?' \
        'Will there be optional initial unit placement\?' 'Enter an optional map introduction'
    player_type "$text"
    player_key Home
    player_hear "^$text\$"
    player_key shift+End
    player_hear "^$text\$"
    player_key Right ctrl+Home
    player_hear "^$text\$"
    player_key shift+Down
    player_hear "^$text\$"
    walk Tab "^Player 1 setup" 'know the entire map' '^Faction$' "^Player 2 setup" \
        'know the entire map' '^Faction$' '^OK$'
    player_key Return
}

scenario_built_map() {
    player_session
    first_start
    builder_configuration_form 15 15
    built_map_introduction 'Welcome to Isle test'
    # The name typed on the save box's OK button goes into its name box.
    builder_verified_save_box
    player_key Tab
    player_hear '^OK$'
    player_type isle
    player_hear '^e$'
    player_key Return
    player_hear '^saved$'
    player_key q
    player_hear 'save any changes you may have made\?'
    player_key n
    player_hear '^Main Menu$'
    # The map loaded into the builder: its first key acts at once, from 1, 1.
    walk Down '^HELP$' '^Options$' "^Builder's Menu$"
    player_key Return
    walk Down '^Load Map$'
    player_key Return
    player_hear '^Select Map File to Load$'
    player_hear '^isle'
    player_key Return g
    player_hear '^Enter the X, Y coordinates:$'
    player_key Escape
    player_key q
    player_hear 'save any changes you may have made\?'
    player_key n
    player_hear '^Main Menu$'
    # The map chosen for a game says its introduction; Cancel there ends the set-up.
    single_user_menu
    player_key Return
    player_hear '^Map Type or Size$'
    down_to '^Your Own Maps$' 6
    player_key Return
    player_hear '^isle'
    player_key Return
    player_hear '^Description$'
    player_hear '^Welcome to Isle test$'
    player_key Escape
    player_hear '^Cancel$'
    player_hear '^Main Menu$'
}

# Edges of the builder and the toolbox, by ear: a custom-maps folder removed after the start,
# and the toolbox's general-section editor answered by Enter and left by Escape.

# The player's data folder, as the first start proposes and keeps it.
edges_data_folder() { printf '%s' "$HOME/Documents/Vellumar Data"; }

# Builder's Menu, Load Map with no custom-maps folder: the chooser opens on that folder,
# made again, and Escape cancels it.
scenario_builder_load_without_custom_maps() {
    player_session
    first_start
    local maps
    maps="$(edges_data_folder)/YourCustomMaps"
    [ -d "$maps" ] || player_fail "no folder $maps after the first start"
    rm -rf "$maps"
    walk Down '^HELP$' '^Options$' "^Builder's Menu$"
    player_key Return
    walk Down '^Load Map$'
    player_key Return
    player_hear '^Select Map File to Load$'
    player_hear '^Folder'
    player_not_heard 'cannot be read'
    [ -d "$maps" ] || player_fail "the chooser opened, and $maps was not made"
    player_key Escape
    player_hear '^Cancelled$'
}

# The general-section editor over a copy of the standard rules: Enter on the question
# whether to delete a terrain keeps it, and Escape on the next text question leaves the
# editor with the file as it was.
scenario_toolbox_offered_answers_keep() {
    player_session
    first_start
    local rules
    rules="$(edges_data_folder)/YourUnitDefinitions/edges.txt"
    cp "$here/../../data/Unit Definitions/Standard.txt" "$rules"
    cp "$rules" "$PLAYER_DIR/edges-before.txt"
    toolbox_item 'General UDF Creator - Step 1'
    player_hear 'Would you like to create a new UDF file'
    player_key n
    player_hear 'Select XML text File to Load'
    player_hear '^Folder'
    down_to '^edges' 4
    player_key Return
    player_hear '^Backing up Unit Definition text file$'
    enter_until '^Would you like to delete the terrain forest\?$'
    player_key Return
    player_hear '^no$'
    player_hear '^Flags of this terrain$'
    player_hear '^Finished selection$'
    player_key Return
    player_hear '^Name of the terrain$'
    player_key Escape
    player_hear '^No errors$'
    player_not_heard 'must be entered|delete the terrain hills'
    cmp -s "$rules" "$PLAYER_DIR/edges-before.txt" || player_fail "the editor left, and changed the file"
    back_to_the_main_menu
}

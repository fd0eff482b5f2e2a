# The unit-definition toolbox, played by ear: a rule set made from nothing with the
# offered answers, compiled and played.

# A new file of two units, Town and Pikeman; its units edited Pikeman first, every offered
# answer taken with Enter (a terrain is added by Y, and its name typed: it has none to
# offer); compiled and chosen for a new game, whose cities are Towns. Where one Enter once seemed to answer two
# questions, the question after the next is not heard before its key.

# The prompts of the toolbox's templates, as a regex of whole lines: each is heard alone on
# its line, before the answer offered.
toolbox_template_prompts() {
    cat "$here/../../data/UnitDefinitionGeneral.txt" "$here/../../data/UnitTemplateControl.txt" |
        grep -v "^'" | grep -o -E "\[' [^']+'" | sed -E "s/^\[' +//; s/ *'\$//" |
        sed -E 's/[]*^$(){}?+|.[]/\\&/g' | paste -s -d '|'
}

# A question of the toolbox's templates (one of their prompts) or one of its own ("Would
# you like ..."); never an answer offered, which no prompt reads as.
toolbox_question="^($(toolbox_template_prompts))\$|^Would you like"

# Answers the question on show with Enter, and each next one, until a question matching
# the regex is heard; every question is heard before its key. Usage: enter_until REGEX
enter_until() {
    local i
    for ((i = 0; i < 80; i++)); do
        player_key Return
        player_hear "$toolbox_question"
        if grep -q -E -- "$1" <<<"$PLAYER_LAST_HEARD"; then return 0; fi
    done
    player_fail "no question matching /$1/ in 80 answers"
}

# Enter on the question on show: the next one is heard and waits for its own key, the
# one after it is not heard meanwhile. Usage: one_question_an_enter NEXT AFTER_NEXT
one_question_an_enter() {
    player_key Return
    player_hear "$1"
    player_silent_for 2 "$2"
}

# The line heard next is the answer offered. Usage: offered_answer_is TEXT
offered_answer_is() {
    player_hear '.'
    [ "$PLAYER_LAST_HEARD" = "$1" ] || player_fail "offered '$PLAYER_LAST_HEARD', not '$1'"
}

# A toolbox run ends back in the main menu, which says its name and the line it opens on.
back_to_the_main_menu() {
    player_hear '^Main Menu$'
    player_hear '^Single-Player Game$'
}

# From the main menu into the toolbox's menu, on its first item.
toolbox_menu() {
    walk Down '^HELP$' '^Options$' "^Builder's Menu$"
    player_key Return
    player_hear '^New Map$'
    walk Down '^Load Map$' '^Unit Definition File Toolbox$'
    player_key Return
    player_hear '^General UDF Creator - Step 1$'
}

# From the main menu to an item of the toolbox's menu, run.
toolbox_item() {
    toolbox_menu
    [ "$1" = 'General UDF Creator - Step 1' ] || down_to "^$1\$" 5
    player_key Return
}

# In the toolbox's file chooser, the new file.
choose_mytest() {
    player_hear 'Select XML text File to Load'
    player_hear '^Folder'
    down_to 'mytest' 4
    player_key Return
}

scenario_toolbox_rule_set() {
    player_session
    first_start
    # Step 1: a new file of two units, its general section of offered answers and one
    # terrain without flags.
    toolbox_item 'General UDF Creator - Step 1'
    player_hear 'Would you like to create a new UDF file'
    player_key Return
    player_hear 'What would you like to call your UDF File'
    player_type mytest
    player_key Return
    player_hear 'Number of units in UDF'
    player_type 2
    player_key Return
    player_hear 'Name of Unit 1'
    player_type Town
    player_key Return
    player_hear 'Name of Unit 2'
    player_type Pikeman
    player_key Return
    player_hear "$toolbox_question"
    enter_until '^Word for a city$'
    one_question_an_enter '^May maps be made automatically' '^Most hits a mine on land'
    enter_until '^Would you like to add additional terrain\?$'
    player_key y
    player_hear '^Flags of this terrain$'
    player_hear '^Finished selection$'
    player_key Return
    player_hear '^Name of the terrain$'
    player_type swamp
    enter_until '^Would you like to add additional terrain\?$'
    player_key n
    player_hear '^Would you like to go through and edit what you just entered\?$'
    player_key n
    player_hear '^No errors$'
    back_to_the_main_menu
    # Step 2: Pikeman first, then Town.
    toolbox_item 'Unit Creater - Step 2'
    choose_mytest
    player_hear '^Select the unit you wish to enter or edit'
    player_hear '^Town$'
    player_key Down
    player_hear '^Pikeman$'
    player_key Return
    player_hear '^Name of the unit$'
    enter_until '^Short name of the unit$'
    one_question_an_enter '^Name of several of these units$' '^Does this unit take part'
    enter_until '^Is this unit a city$'
    offered_answer_is False
    one_question_an_enter '^Does this unit belong to nobody$' '^Map character of an own unit'
    enter_until '^Would you like to review and edit this unit\?$'
    player_key n
    player_hear '^No errors$'
    player_hear '^Would you like to edit or add another unit\?$'
    player_key Return
    player_hear '^Select the unit you wish to enter or edit'
    player_hear '^Town$'
    player_key Return
    player_hear '^Name of the unit$'
    enter_until '^Is this unit a city$'
    offered_answer_is True
    enter_until '^Would you like to review and edit this unit\?$'
    player_key n
    player_hear '^No errors$'
    player_hear '^Would you like to edit or add another unit\?$'
    player_key n
    back_to_the_main_menu
    # The last step: the rule set compiled.
    toolbox_item 'Create Parsed UDF File - Last Step'
    choose_mytest
    player_hear '^Parsed Successfully$'
    back_to_the_main_menu
    # A new game with it: its city type is heard.
    single_user_menu
    walk Down '^Load a Previously-started Game$'
    walk Up '^New Game$'
    player_key Return
    player_hear '^Map Type or Size$'
    walk Down '^Battle 48 by 48' '^Skirmish 35 by 35$' '^Practise Map 24 by 24$'
    player_key Return
    player_hear '^Skill Level$'
    walk Up "^Don't hurt me$"
    player_key Return
    player_hear '^Land Versus [Ww]ater Battle Types$'
    player_key Return
    player_hear '^Select the Unit Definition File you wish to use'
    down_to '^Your mytest$' 4
    player_key Return
    player_hear '^What is the maximum number of players\?'
    player_key Return
    player_hear "mirror the enemy's side\?"
    player_key n
    player_hear '^Your new Town'
}

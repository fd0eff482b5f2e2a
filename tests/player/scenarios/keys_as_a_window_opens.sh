# Keys pressed at once behind the key that opens a window, before the window manager has
# given the new window the focus (X still sends them to the main window): the new window
# answers each of them. Each answer is said, though the next key of the burst may cut it
# before it is heard, as a quick player's keys do. PLAYER_ROUNDS rounds of each window
# (2 unless set). Sourced by scenarios.sh, beside its shared steps.

# Presses the keys at once from the main window, without waiting for anything heard.
burst_from_the_main_window() {
    player_until "$PLAYER_WAIT" "the main window to hold the focus" main_window_focused
    player_said_mark
    xdotool key --clearmodifiers "$@"
}

# True when texts matching the regexes, in this order, were said since the mark.
said_since_mark_in_order() {
    local line next=1
    while IFS= read -r line; do
        ((next > $#)) && break
        grep -q -E -- "${!next}" <<<"$line" && next=$((next + 1))
    done < <(player_said | tail -n "+$((PLAYER_SAID_MARK + 1))")
    ((next > $#))
}

# Waits until texts matching the regexes were said since the mark, in this order, and
# shows what was said.
player_wait_said_in_order() {
    player_until "$PLAYER_WAIT" "texts said in order: $*" said_since_mark_in_order "$@"
    echo "said: $(player_said | tail -n "+$((PLAYER_SAID_MARK + 1))" | paste -sd '|' | sed 's/|/ \/ /g')"
}

# The builder's menu from the main menu, on its first line.
builders_menu() {
    walk Down '^HELP$' '^Options$' "^Builder's Menu$"
    player_key Return
    walk Down '.'
    walk Up '^New Map$'
}

scenario_keys_as_the_map_chooser_opens() {
    player_session
    first_start
    builders_menu
    walk Down '^Load Map$'
    local round
    for ((round = 0; round < ${PLAYER_ROUNDS:-2}; round++)); do
        burst_from_the_main_window Return Down Up Escape
        player_wait_said_in_order '^Select Map File to Load$' '^The list is empty$' \
            '^The list is empty$' '^Cancelled$'
    done
}

# The new map's first question, left by Escape: the builder ends, back to the main menu.
scenario_keys_as_an_input_box_opens() {
    player_session
    first_start
    local round
    for ((round = 0; round < ${PLAYER_ROUNDS:-2}; round++)); do
        builders_menu
        burst_from_the_main_window Return 7 Escape
        player_wait_said_in_order '^Enter the number of columns' '^7$' '^Main Menu$'
        player_hear '^Main Menu$'
    done
}

scenario_keys_as_a_message_box_opens() {
    player_session
    first_start
    new_builder_map 15 15
    player_key shift+Home
    player_hear '^sea at 1, 1'
    local round
    for ((round = 0; round < ${PLAYER_ROUNDS:-2}; round++)); do
        burst_from_the_main_window F9 n
        player_wait_said_in_order 'change any map control information\?' '^No$' \
            '^Map looks to be consistent and verified'
    done
}

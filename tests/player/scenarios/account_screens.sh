# The account screens of the game server by ear, on a real server: the login screen of an
# account the program made, a new account in two steps, a password change with a wrong old
# password, wrong passwords in a row until the server makes the player wait (a new login to
# the game server among them), and a second program logging in to the same account. After
# each screen the player is still in the multi-player menu, and hears it. Then switching
# the installation to another account, cancelled, made and refused.
#
# Needs VELLUMAR_SERVER, the game server program, beside VELLUMAR (the server steps are
# those of the two-player test).

# The line was heard exactly once after the given number of heard lines.
# Usage: heard_once_since LINES REGEX
heard_once_since() {
    local count
    count=$(tail -n "+$(($1 + 1))" "$PLAYER_HEARD" | grep -c -E -- "$2")
    ((count == 1)) || player_fail "heard /$2/ $count times, once expected"
}

# In a field of an account screen: Tab to the next one, which is heard.
# Usage: tab_to REGEX
tab_to() {
    player_key Tab
    player_hear "$1"
}

# The account of a new installation has no e-mail: the login screen starts empty, says no
# name the program made up, and Tab leaves a bad address with a word but moves on; OK
# refuses it and puts the focus back in the box.
login_screen_of_a_new_account() {
    down_to '^Account Information$' 12
    player_key Return
    player_hear '^You must login to your account first$'
    player_hear '^EMail *$'
    tab_to '^Password:$'
    player_key shift+Tab
    player_hear '^EMail *$'
    player_type hanna@example
    tab_to '^Invalid format of email address$'
    player_hear '^Password:$'
    player_type sesame12
    tab_to '^OK$'
    player_key Return
    player_hear '^Email missing or has a bad format$'
    player_hear '^EMail hanna@example$'
    player_key Escape
    player_hear '^Account Information$'
}

# Create Account, both steps, then the menu the player came from.
create_an_account() {
    walk Down '^Password Change$' '^Create Account$'
    local opened=$PLAYER_CURSOR
    player_key Return
    player_hear '^Full Name *$'
    player_type 'Hanna Berg'
    tab_to '^EMail *$'
    player_type hanna@example.org
    tab_to '^OK$'
    player_key Return
    player_hear '^Full Name Hanna Berg$'
    tab_to '^EMail hanna@example.org$'
    tab_to '^Phone Number *$'
    player_type 5550100
    tab_to '^Password:$'
    player_type sesame12
    tab_to '^Confirm Password:$'
    player_type sesame12
    tab_to "^What is your Mother's maiden name\?$"
    tab_to '^Answer: *$'
    player_type Berg
    tab_to '^Save$'
    player_key Return
    # Heard before the menu line the player is back on: said after it, his next key cut it.
    player_hear '^Account created successfully$'
    player_hear '^Create Account$'
    heard_once_since "$opened" '^Full Name *$'
    player_key Up
    player_hear '^Password Change$'
}

# A password change with a wrong old password: refused, and the player is in the menu.
change_the_password_wrongly() {
    local opened=$PLAYER_CURSOR
    player_key Return
    player_hear '^EMail hanna@example.org$'
    tab_to '^Old Password$'
    player_type wrong123
    tab_to '^Password:$'
    player_type sesame34
    tab_to '^Confirm Password:$'
    player_type sesame34
    tab_to '^OK$'
    player_key Return
    player_hear '^Old password error\.$'
    heard_once_since "$opened" '^EMail hanna@example.org$'
    player_key Up
    player_hear '^Account Information$'
}

# One login by the Account Information item with this password.
# Usage: log_in_to_the_account PASSWORD
log_in_to_the_account() {
    player_key Return
    player_hear '^You must login to your account first$'
    player_hear '^EMail hanna@example.org$'
    tab_to '^Password:$'
    player_type "$1"
    tab_to '^OK$'
    # The second the attempt leaves, at the latest: a wait the server counts from the attempt
    # has not begun before it, however late the program's answers are heard.
    LOGIN_SENT=$SECONDS
    player_key Return
    player_hear '^Please wait for login$'
}

# A new connection, whose login to the game server is no login to the account service:
# "connect with different Handle/Account" and Escape on the handle question, which keeps
# the account, logged in again before the menu is back. Then on Account Information.
keep_the_account_logged_in_anew() {
    player_hear '^Account Information$'
    player_key Up
    player_hear '^connect with different Handle/Account$'
    player_key Return
    player_hear '^What would you like to call yourself:'
    player_key Escape
    player_hear '^Game\.\.\.$'
    down_to '^Account Information$' 12
}

# The wrong old password and four wrong logins make five wrong passwords in a row: the
# fifth refusal says how long to wait, and the right password is not taken before then.
# A new connection after the second wrong login leaves the player logged out.
wrong_passwords_in_a_row() {
    local try told wait
    for try in 1 2 3 4; do
        log_in_to_the_account "wrong00$try"
        player_hear '^Password error\.$'
        ((try != 2)) || keep_the_account_logged_in_anew
    done
    told=$LOGIN_SENT
    player_hear '^Too many wrong passwords\. +Please wait [0-9]+ seconds? before you try again\.$'
    wait=$(sed -E 's/.*Please wait ([0-9]+) .*/\1/' <<<"$PLAYER_LAST_HEARD")
    player_key Return
    log_in_to_the_account sesame12
    # Tried within the wait, the attempt is held, and the player hears for how long.
    player_hear '^(Logged in successfully|Too many wrong passwords\. +This attempt is checked in [0-9]+ seconds?\.)$'
    if [[ $PLAYER_LAST_HEARD == Too* ]]; then
        player_key Return
        player_hear '^Logged in successfully$'
    fi
    ((SECONDS - told >= wait - 1)) ||
        player_fail "the right password was taken $((SECONDS - told)) s after the attempt told to wait $wait s"
    player_hear '^Note that when making changes to your account information'
    player_key Escape
    player_hear '^Account Information$'
}

# A second program with the same account file logs in: the first hears why its connection
# ended, does not log back in by itself, and connects anew when its player asks.
same_account_twice() {
    local file relative
    file=$(find "$HOME" -name VOZ.vlr | head -n 1)
    [ -n "$file" ] || player_fail "no account file in the player's home"
    relative=${file#"$HOME"/}
    player_as Twin
    player_session
    game_server_settings
    first_start
    mkdir -p "$(dirname "$HOME/$relative")"
    cp "$file" "$HOME/$relative"
    walk Down '^Multi-Player Game$'
    player_key Return
    player_hear '^Game\.\.\.$'
    player_as Hanna
    player_hear 'Your account has just logged in on another connection\. +This connection is closed\.'
    player_key Return
    player_key Up
    player_hear '^connect with different Handle/Account$'
    player_key Return
    player_hear '^Connected$'
    player_hear '^What would you like to call yourself:'
    player_type Hanna
    player_key Return
    player_hear '^Game\.\.\.$'
    player_as Twin
    player_not_heard 'logged in on another connection'
}

scenario_account_screens() {
    PLAYER_FAIL_LINES=60
    game_server_start
    network_player Hanna
    log_in Hanna
    login_screen_of_a_new_account
    create_an_account
    change_the_password_wrongly
    wrong_passwords_in_a_row
    same_account_twice
    player_as Hanna
    if grep -q 'vlr-' "$PLAYER_HEARD"; then
        player_fail "an account name the program made was spoken"
    fi
}

# "connect with different Handle/Account", Enter, and the handle question answered.
# Usage: switch_account [KEY...]  (keys pressed once the question is heard)
switch_account() {
    down_to '^connect with different Handle/Account$' 12
    player_key Return
    player_hear '^Connected$'
    player_hear '^What would you like to call yourself:'
    (($# == 0)) || player_key "$@"
}

# Another account for this installation, over a server that lets an address make three
# (Twin's, Hanna's and one more). Escape on the handle question makes none: Hanna is back
# in the menu with her account, which Twin hears log in again under its handle. A new
# handle makes an account, and she hears the menu again. A third is refused: she hears why
# and the main menu, and her account file still holds the account she had, which the
# multi-player menu logs in with (the menu is not offered before the login is taken).
scenario_account_switch() {
    PLAYER_FAIL_LINES=60
    game_server_start --accounts-per-address 3
    network_player Twin
    log_in Twin
    network_player Hanna
    log_in Hanna
    switch_account Escape
    player_hear '^Game\.\.\.$'
    player_as Twin
    player_hear '^Chat from Server to all Hanna has just logged in'
    player_as Hanna
    switch_account
    player_type Nora
    player_key Tab
    player_hear '^Ok$'
    player_key Return
    player_hear '^Game\.\.\.$'
    switch_account
    player_type Olga
    player_key Tab Return
    player_hear '^Too many new accounts were made from your address\. +Please try again later\.$'
    player_hear '^Main Menu$'
    walk Down '^Multi-Player Game$'
    player_key Return
    player_hear '^Connected$'
    player_hear '^Game\.\.\.$'
    player_as Twin
    player_hear '^Chat from Server to all Nora has just logged in'
    player_not_heard 'to all +has just logged in'
}

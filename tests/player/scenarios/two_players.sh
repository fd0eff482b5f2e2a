# Two players on a real game server on this machine, each with the real program on his own
# screen, home and speech, driven by keys and heard: the host makes a network game, the
# second player joins it, they chat and play periods, the second player leaves and comes
# back, the server goes down and comes back, and the host quits.
#
# Needs VELLUMAR_SERVER, the game server program, beside VELLUMAR.

TWO_PLAYERS_SERVER_PID=""
TWO_PLAYERS_SERVER_DIR=""
TWO_PLAYERS_PORT=0

# Starts the game server on 127.0.0.1 with its data in one folder for the whole test; the
# first start picks a free port, a restart takes the same port again. Options given go to
# the server (its limits).
# Usage: game_server_start [OPTION...]
game_server_start() {
    : "${VELLUMAR_SERVER:?the vellumar-server program}"
    if [ -z "$TWO_PLAYERS_SERVER_DIR" ]; then
        TWO_PLAYERS_SERVER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vellumar-server.XXXXXX")
        PLAYER_DIRS+=("$TWO_PLAYERS_SERVER_DIR")
    fi
    local out="$TWO_PLAYERS_SERVER_DIR/server.out"
    : >"$out"
    "$VELLUMAR_SERVER" --port "$TWO_PLAYERS_PORT" --address 127.0.0.1 \
        --data "$TWO_PLAYERS_SERVER_DIR/data" "$@" >"$out" 2>&1 &
    TWO_PLAYERS_SERVER_PID=$!
    PLAYER_PIDS+=("$TWO_PLAYERS_SERVER_PID")
    # The first line names the port: "vellumar-server listening on 127.0.0.1:PORT".
    player_until "$PLAYER_WAIT" "the game server to listen" grep -q 'listening on' "$out"
    TWO_PLAYERS_PORT=$(sed -n '1s/.*://p' "$out")
}

# Stops the game server as its operator would and waits for it to go.
game_server_stop() {
    kill "$TWO_PLAYERS_SERVER_PID"
    player_until "$PLAYER_WAIT" "the game server to stop" \
        bash -c "! kill -0 $TWO_PLAYERS_SERVER_PID 2>/dev/null"
    wait "$TWO_PLAYERS_SERVER_PID" 2>/dev/null || true
}

# Points the program of the session in use at the server and trusts its certificate.
game_server_settings() {
    mkdir -p "$XDG_CONFIG_HOME/HarkwellVLR"
    cat >"$XDG_CONFIG_HOME/HarkwellVLR/Vellumar.conf" <<CONF
[Network]
GameServerAddress=127.0.0.1
GameServerPort=$TWO_PLAYERS_PORT
TrustedCertificate=$TWO_PLAYERS_SERVER_DIR/data/server.crt
CONF
}

# A player's session and program, at the main menu with the multi-player item.
# Usage: network_player NAME
network_player() {
    player_as "$1"
    player_session
    game_server_settings
    first_start
}

# From the main menu onto the server: the handle question of a new account answered.
# Usage: log_in HANDLE
log_in() {
    walk Down '^Multi-Player Game$'
    player_key Return
    player_hear '^What would you like to call yourself:'
    player_type "$1"
    player_key Return
    player_hear '^Game\.\.\.$'
}

# The host: a new network game made with the wizard, on the practise map, waiting for the
# second player.
host_a_game() {
    player_key Return
    player_hear '^Game Menu$'
    player_hear '^Start a new game$'
    player_key Return
    player_hear 'create your game from the menus'
    player_key Return
    player_hear '^Map Type or Size$'
    player_hear '^Campaign '
    walk Down '^Battle 48 by 48' '^Skirmish 35 by 35$' '^Practise Map 24 by 24$'
    player_key Return
    # The quickest periods: the test plays ten of them.
    player_hear '^Skill Level$'
    player_hear '^Average speed game$'
    walk Down '^Moderately fast moving game$' '^Very fast moving game$'
    player_key Return
    player_hear '^Land Versus Water Battle Types$'
    walk Down '^Combination Land and Water Battle$' '^Water Battle$' '^Land Battle$'
    player_key Return
    player_hear 'retalliation time'
    player_key n
    standard_game_for_two
    player_hear 'begin the game'
}

# From "Game..." of the multi-player menu, the request to join Hanna's game.
ask_to_join_hannas_game() {
    player_key Return
    player_hear '^Game Menu$'
    player_hear '^Start a new game$'
    walk Down '^Load a previous game$' '^Request to join or rejoin a game$'
    player_key Return
    player_hear '^Select the game Host'
    player_hear 'Hanna'
    player_key Return
}

# The second player asks to join the host's game; the host lets him in; he names his city
# and picks its first build.
join_the_game() {
    player_as Jon
    ask_to_join_hannas_game
    player_hear 'Please wait while your request is being answered\.'
    player_as Hanna
    player_hear '^Jon would like to join your game\. Is this okay\?'
    player_key y
    player_as Jon
    player_hear '^Name of city at [0-9]+, [0-9]+'
    player_type Lakeside
    player_key Return
    player_hear '^What would you like to produce for .*Lakeside'
    player_key Return
    player_hear '^Please enter a name for the land'
    player_key Return
    player_hear 'The game has begun\.'
    player_as Hanna
    player_hear 'The game has begun\.'
}

# A chat to the fellow players of the game, by keys from the map; the other side hears it.
# Usage: chat_to_game FROM TO TEXT
chat_to_game() {
    player_as "$1"
    # A period that runs out closes the chat menu under the player (a loaded machine may
    # take the period's last seconds over the menu): he opens it again.
    local attempt
    for attempt in 1 2 3; do
        press_until_heard ctrl+c '^Chat to"$'
        player_hear '^Fellow Game Players$'
        player_key Return
        player_try_hear '^Enter Chat:' 30 && break
        ((attempt < 3)) || player_fail "the chat box did not open"
    done
    player_type "$3"
    player_key Return
    player_hear '^Sent$'
    player_as "$2"
    player_hear "^(\*\*\*)?Chat from $1 to Game $3\$"
}

# Presses a key until a line is heard, as a player presses again when nothing answers: a
# key pressed while a chat line is being read ends that pause and does nothing more.
# Usage: press_until_heard KEY REGEX
press_until_heard() {
    local attempt
    for attempt in 1 2 3 4 5; do
        player_key "$1"
        player_try_hear "$2" 15 && return 0
    done
    player_fail "pressed $1 five times without hearing /$2/"
}

# Both players' cities made their first units: each period waits for them now, so a menu
# opened stays open (a period that ends closes it).
first_units() {
    local name
    for name in Hanna Jon; do
        player_as "$name"
        player_hear '^Your (new )?Infantry +at ' "$TWO_PLAYERS_PERIOD_LIMIT"
    done
}

# A unit that needs its player is put on sentry, and the period can end without him.
# Usage: sentry_new_unit (after its "Your new" line was heard)
sentry_new_unit() {
    press_until_heard s '^1 units have been set to sentry$'
}

# The next COUNT periods: each announced to every player of PERIOD_PLAYERS within a
# period's time. A unit made meanwhile, on any side, is put on sentry at once: the period
# would wait for it.
# Usage: periods COUNT
TWO_PLAYERS_PERIOD=0
PERIOD_PLAYERS=(Hanna Jon)
periods() {
    local last=$((TWO_PLAYERS_PERIOD + $1)) name deadline
    local -A announced
    while ((TWO_PLAYERS_PERIOD < last)); do
        TWO_PLAYERS_PERIOD=$((TWO_PLAYERS_PERIOD + 1))
        announced=()
        deadline=$((SECONDS + TWO_PLAYERS_PERIOD_LIMIT))
        # Any side may hear it first.
        while ((${#announced[@]} < ${#PERIOD_PLAYERS[@]})); do
            ((SECONDS < deadline)) ||
                player_fail "period $TWO_PLAYERS_PERIOD was announced only to: ${!announced[*]}"
            for name in "${PERIOD_PLAYERS[@]}"; do
                [ -z "${announced[$name]:-}" ] || continue
                player_as "$name"
                period_or_new_unit && announced[$name]=yes
            done
            player_nap 0.2
        done
    done
}

# Looks at the first unread line of the session in use that announces the period or a new
# unit: true (read) for the period; a new unit is put on sentry.
period_or_new_unit() {
    local regex="^(Time $TWO_PLAYERS_PERIOD|Your (new )?Infantry +at .*)\$"
    player_seek "$regex" || return 1
    player_hear "$regex"
    [[ "$PLAYER_LAST_HEARD" == Time* ]] && return 0
    sentry_new_unit
    return 1
}
# Seconds: the longest a period may take to be announced (the quickest game's periods last
# 200 s at most; the players here leave nothing to wait for).
: "${TWO_PLAYERS_PERIOD_LIMIT:=220}"

# The joiner presses no key for three minutes; he stays connected: nothing tells of a lost
# connection, and the host's chat reaches him afterwards.
joiner_idles() {
    player_as Jon
    player_silent_for 180 '^(The remote server has closed the connection|Connected|No response from server)'
    player_as Hanna
    player_not_heard '^(The remote server has closed the connection|Connected|No response from server)'
    chat_while_units_wait 'still here' 'still with me'
    periods 1
}

# The cursor to a cell by the go-to key, and the report of the city there: the player's
# own, named NAME, in a land with a name.
# Usage: city_report "X, Y" NAME
city_report() {
    press_until_heard g '^Enter the X, Y coordinates:'
    player_type "$1"
    player_key Return
    player_hear "at $1\\."
    # Go To on one's own city may report it whole; a period that begins meanwhile hands the
    # focus to a unit, which a Tab would then report instead of the city.
    local report="^Your City $2 at $1\\..* in [A-Z][a-z]+ land\$"
    grep -q -E -- "$report" <<<"$PLAYER_LAST_HEARD" && return 0
    player_key Tab
    player_hear "$report"
}

# The joiner quits at once and comes back: the host lets him in again, and the cities he
# named are still his.
joiner_leaves_and_rejoins() {
    player_as Jon
    player_key q
    player_hear '^Quitting\? Select one of the following'
    player_hear '^Sorry, I really do not want to quit right now$'
    walk Down '^Let the computer take over my game$' '^Normal Quit' '^Emergency Quit'
    player_key Return
    player_as Hanna
    player_hear '^(\*\*\*)?Chat from .* Jon is quitting immediately from this game'
    player_as Jon
    player_hear '^(Main Menu|Game\.\.\.)$'
    [ "$PLAYER_LAST_HEARD" = "Game..." ] || log_in_again
    ask_to_join_hannas_game
    # A player of the game comes back without the host's leave, from his own copy.
    player_hear '^The game is restarting\.$'
    # His home city and the city he took are still his, under the names he gave them, in
    # the land he named.
    city_report "$TWO_PLAYERS_HOME_CITY" Lakeside
    city_report "$TWO_PLAYERS_FREE_CITY" Bayside
    # A unit that waited for him when he left waits again, and the reports above passed
    # over its line: the next-unit key says it again, for the period to put it on sentry.
    player_key k
    player_as Hanna
    player_hear '^(\*\*\*)?Chat from Server to Game Jon has joined the game'
    TWO_PLAYERS_PERIOD=$(both_current_period)
    periods 1
}

# From the main menu onto the server again with the account the program keeps.
log_in_again() {
    walk Down '^Multi-Player Game$'
    player_key Return
    player_hear '^Game\.\.\.$'
}

# The server stops while both play: both are told; it starts again on the same port with
# the same data; both come back into the game by themselves, chat reaches the game again
# and the periods go on. A unit announced just before the stop still waits for its player
# (its period runs out otherwise), so the chat counts units from before the stop. A player
# whose moves were done while the host was not back on the server yet says so again when the
# host is (the host sends the opening of his period again), so that period ends as soon as
# both are back and done; the chat may still come a period later. A period that the host
# began just as the server went down reaches the other once both are back, so the periods
# counted go on from the host's.
server_restarts() {
    local name
    local -A units_from logins_before
    for name in Hanna Jon; do
        player_as "$name"
        units_from[$name]=$((PLAYER_CURSOR + 1))
        logins_before[$name]=$(logins_of_the_other)
    done
    game_server_stop
    for name in Hanna Jon; do
        player_as "$name"
        player_hear '^The remote server has closed the connection$'
    done
    game_server_start
    for name in Hanna Jon; do
        player_as "$name"
        back_online
    done
    # Connected is not yet logged in, and a chat reaches only those logged in. Each program
    # tells everyone on the server of its login once it is in, so the later of the two
    # logins reaches the earlier one: after that both are in.
    player_until "$PLAYER_WAIT" "either player told of the other's login" \
        the_other_logged_in_again "${logins_before[Hanna]}" "${logins_before[Jon]}"
    TWO_PLAYERS_CHAT_LIMIT=$((2 * TWO_PLAYERS_PERIOD_LIMIT)) chat_while_units_wait \
        'the server is back' 'so am I' "${units_from[Hanna]}" "${units_from[Jon]}"
    player_as Hanna
    TWO_PLAYERS_PERIOD=$(current_period)
    periods 2
}

# How many times the program of the session in use was told of the other player's login.
logins_of_the_other() {
    local other=Jon
    [ "$PLAYER_NAME" != Jon ] || other=Hanna
    player_said | grep -c -E -- "^(\*\*\*)?Chat from Server to all $other has just logged in" ||
        true
}

# Whether Hanna or Jon was told of the other's login since they were told of HANNAS and
# JONS logins. Usage: the_other_logged_in_again HANNAS JONS
the_other_logged_in_again() {
    local -A before=([Hanna]=$1 [Jon]=$2)
    local name found=1
    for name in Hanna Jon; do
        player_as "$name"
        (($(logins_of_the_other) > before[$name])) && found=0
    done
    return "$found"
}

# Waits for the program of the session in use to connect again. What it sends to the game
# meanwhile is answered by an error box, which the player closes as he hears it.
back_online() {
    while player_hear '^(Connected|There is no connection with the server)$' 120; do
        [ "$PLAYER_LAST_HEARD" = Connected ] && return
        player_key Return
    done
}

# The host quits at once by the quit menu's Emergency Quit (the session in use).
host_emergency_quit() {
    player_key q
    player_hear '^Quitting\? Select one of the following'
    player_hear '^Sorry, I really do not want to quit right now$'
    walk Down '^Normal Quit' '^Emergency Quit'
    player_key Return
}

# The host quits at once: the joiner is told.
host_quits() {
    player_as Hanna
    host_emergency_quit
    player_as Jon
    player_hear '^(\*\*\*)?Chat from .* Hanna is quitting immediately from this game'
    player_hear '^Your host player is no longer playing this game\. Shutting down\.'
}

# A step of the scenario, unless TWO_PLAYERS_SKIP names it (to look at the later ones while
# an earlier one fails); each step passed is logged.
step() {
    if [[ " ${TWO_PLAYERS_SKIP:-} " == *" $1 "* ]]; then
        echo "step $1: skipped"
        return
    fi
    "$@"
    echo "step $1: passed"
}

host_and_join() {
    game_server_start
    network_player Hanna
    log_in Hanna
    host_a_game
    network_player Jon
    log_in Jon
    join_the_game
}

# A chat each way while the first units wait; the host's unit goes on sentry, the joiner's
# stays for him to move.
chat_both_ways() {
    chats_while_units_wait 'good luck' 'and to you'
    player_as Hanna
    sentry_new_unit
}

# The practise map and its sides come out the same in every game the wizard makes (the
# game's chance is seeded): the joiner's city stands at 17, 7 with a free city west of it.
TWO_PLAYERS_HOME_CITY="17, 7"
TWO_PLAYERS_FREE_CITY="16, 7"

# The joiner's first Infantry steps west into the free city and takes it: he names it and
# picks its build; its land is the one he named with his home city, and keeps that name.
joiner_takes_a_city() {
    player_as Jon
    press_until_heard ctrl+j "^Name of city at $TWO_PLAYERS_FREE_CITY in [A-Z][a-z]+ land\\?\$"
    player_type Bayside
    player_key Return
    player_hear "^What would you like to produce for .*Bayside +at $TWO_PLAYERS_FREE_CITY"
    player_key Return
    TWO_PLAYERS_PERIOD=$(both_current_period)
}

# A chat each way while a new unit waits for its player (a period that ends closes the
# chat menu under the player; one side's waiting unit holds the period on both, and the two
# sides' cities need not build in step); then every unit made meanwhile is put on sentry.
# A unit counts from each player's line FROM_LINE (the first line not yet consumed unless
# given): one announced before a pause of the test (the server's restart) still waits.
# Usage: chat_while_units_wait JONS_TEXT HANNAS_TEXT [HANNAS_FROM_LINE JONS_FROM_LINE]
chat_while_units_wait() {
    local name waiting=""
    local -A from=([Hanna]=${3:-} [Jon]=${4:-})
    for name in Hanna Jon; do
        player_as "$name"
        [ -n "${from[$name]}" ] || from[$name]=$((PLAYER_CURSOR + 1))
    done
    local deadline=$((SECONDS + ${TWO_PLAYERS_CHAT_LIMIT:-$TWO_PLAYERS_PERIOD_LIMIT}))
    while [ -z "$waiting" ]; do
        ((SECONDS < deadline)) || player_fail "no new unit on either side for a chat"
        for name in Hanna Jon; do
            player_as "$name"
            tail -n "+${from[$name]}" "$PLAYER_HEARD" | grep -q -E '^Your (new )?Infantry +at ' &&
                waiting=yes
        done
        player_nap 0.2
    done
    chat_to_game Jon Hanna "$1"
    chat_to_game Hanna Jon "$2"
    for name in Hanna Jon; do
        player_as "$name"
        tail -n "+${from[$name]}" "$PLAYER_HEARD" | grep -q -E '^Your (new )?Infantry +at ' &&
            sentry_new_unit
    done
    TWO_PLAYERS_PERIOD=$(both_current_period)
}

# Usage: chats_while_units_wait JONS_TEXT HANNAS_TEXT (the units left waiting)
chats_while_units_wait() {
    first_units
    chat_to_game Jon Hanna "$1"
    chat_to_game Hanna Jon "$2"
}

# The period both sides have heard announced last.
both_current_period() {
    local hers his
    player_as Hanna
    hers=$(current_period)
    player_as Jon
    his=$(current_period)
    echo $((hers < his ? hers : his))
}

scenario_two_players() {
    # A failure shows all each player heard: the two transcripts tell what went wrong where.
    PLAYER_FAIL_LINES=60
    step host_and_join
    step chat_both_ways
    step joiner_takes_a_city
    step periods 10
    step joiner_idles
    step joiner_leaves_and_rejoins
    step server_restarts
    step host_quits
}

# The period the session in use last heard announced.
current_period() {
    periods_heard | tail -n 1
}

# The periods the session in use heard announced, one number a line. A Game Summary's lines
# are heard one by one, its first one "Time N" right after its heading: that one is the
# summary's, not the period's announcement.
periods_heard() {
    awk 'previous != "Game Summary" && /^Time [0-9]+$/ { print $2 } { previous = $0 }' \
        "$PLAYER_HEARD"
}

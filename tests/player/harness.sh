# The player harness, sourced by a player test: the real program on a virtual screen, keys
# sent one at a time as a player presses them, and what speech-dispatcher is told to say
# written line by line into a file that the test listens to.
#
#   source tests/player/harness.sh
#   player_session                       # Xvfb, a private speech-dispatcher, a fresh HOME
#   player_launch /path/to/vellumar      # the program, in the background
#   player_hear 'Main Menu'              # waits for a heard line (an extended regex)
#   player_key Down                      # one key, once the program holds the focus
#   player_hear_in_order 'New' 'Load'    # lines heard one after the other
#
# Every wait has a time limit (PLAYER_WAIT seconds, default 60: the test machines are
# loaded and may run the program under sanitizers) and fails with a message naming what it
# waited for, followed by the last lines heard. The session ends, and everything it started
# is stopped, when the sourcing shell exits.
#
# Heard lines are consumed in order: a wait looks only at lines after the last line an
# earlier wait matched, so a scenario is a transcript read from top to bottom.
#
# Needs: Xvfb, openbox, xdotool, xprop (x11-utils) and speech-dispatcher (scripts/setup.sh
# installs them).
#
# Two players side by side: name each session with player_as before its player_session;
# player_as NAME later makes that session the one the other functions work on (its screen,
# home, speech log, program and heard lines consumed). A failure then shows the last lines
# each named session heard.
#
#   player_as host; player_session; player_launch ...
#   player_as joiner; player_session; player_launch ...
#   player_as host; player_hear 'Jon'
#
# Beside a screen reader (the Orca test): set PLAYER_TWO_VOICES=1 before player_session,
# then call player_accessibility_bus and, for the reader, player_screen_reader. Each heard
# line then says who said it, "O| text" for Orca and "P| text" for the program; a voice
# takes time to say a line (60 ms a character, at most 8 s), so that a later message can be
# seen cutting it, and logs "O. text" or "P. text" when it has said it to its end.
# Those also need dbus-launch (dbus-x11), at-spi2-core and orca.

: "${PLAYER_WAIT:=60}"

PLAYER_DIR=""
PLAYER_HEARD=""
PLAYER_PROGRAM_PID=""
PLAYER_CURSOR=0 # heard lines consumed so far
PLAYER_PIDS=()     # of every session
PLAYER_DIRS=()     # of every session
PLAYER_NAME=""     # of the session in use, when sessions are named
PLAYER_NAMES=()
# What one session holds; player_as keeps them aside for each named session.
PLAYER_SESSION_VARIABLES=(PLAYER_DIR PLAYER_HEARD PLAYER_PROGRAM_PID PLAYER_CURSOR
    PLAYER_LAST_HEARD DISPLAY HOME SPEECHD_ADDRESS XDG_RUNTIME_DIR XDG_CONFIG_HOME
    XDG_DATA_HOME)

# A pause without a process of its own: a read that times out on a pipe nobody writes to.
# The waits below poll several times a second for minutes on end, and on a loaded machine a
# process started for every pause costs more than the programs under test.
exec {PLAYER_NAP_FD}<> <(:)
player_nap() { read -r -t "$1" -u "$PLAYER_NAP_FD" || true; }

# True when FILE may hold something the last search in it, with the same KEY (what was
# searched for, from where), did not find: it changed since, that search was of another key,
# or it is a second old. A mark file is touched as each search begins; a line written in the
# same tick of the file clock as the mark leaves the file no older than it, so the next check
# searches again. The age bound covers a write whose time the file took before the mark was
# touched but whose text the search did not yet see: nothing would make the file newer again.
# This spares a search, and its processes, on most polls that find the file as it was.
# A search that found what it looked for calls player_found_in FILE: the next one searches.
# Usage: player_may_have_news FILE KEY
declare -A PLAYER_SEARCHED=() PLAYER_SEARCHED_AT=()
PLAYER_RESEARCH_US=1000000
player_may_have_news() {
    local mark="$1.searched" now=${EPOCHREALTIME//[.,]/}
    if [[ -n $2 && ${PLAYER_SEARCHED[$1]-} == "$2" && $mark -nt $1 ]] &&
        ((now - ${PLAYER_SEARCHED_AT[$1]:-0} < PLAYER_RESEARCH_US)); then
        return 1
    fi
    PLAYER_SEARCHED[$1]=$2
    PLAYER_SEARCHED_AT[$1]=$now
    : >"$mark"
}

player_found_in() { PLAYER_SEARCHED[$1]=""; }

player_fail() {
    echo "FAIL${PLAYER_NAME:+ ($PLAYER_NAME)}: $*" >&2
    if ((${#PLAYER_NAMES[@]} == 0)); then
        player_tail_heard
    else
        # The player who failed comes first: CI keeps only the head and tail of long output.
        local name failed=$PLAYER_NAME others=()
        for name in "${PLAYER_NAMES[@]}"; do
            [ "$name" = "$failed" ] || others+=("$name")
        done
        for name in ${failed:+"$failed"} "${others[@]}"; do
            player_as "$name"
            echo "--- $name:" >&2
            player_tail_heard
        done
    fi
    exit 1
}

player_tail_heard() {
    if [ -n "$PLAYER_HEARD" ] && [ -f "$PLAYER_HEARD" ]; then
        echo "--- last lines heard (consumed up to line $PLAYER_CURSOR):" >&2
        tail -n "${PLAYER_FAIL_LINES:-25}" "$PLAYER_HEARD" | sed 's/^/    /' >&2
    fi
}

# Makes the named session the one in use, keeping the one in use aside; a name not met
# before starts empty, for a player_session of its own.
player_as() {
    local name=$1 variable kept
    if [ -n "$PLAYER_NAME" ]; then
        for variable in "${PLAYER_SESSION_VARIABLES[@]}"; do
            printf -v "PLAYER_KEPT_${PLAYER_NAME}_$variable" '%s' "${!variable-}"
        done
    fi
    if [[ " ${PLAYER_NAMES[*]} " != *" $name "* ]]; then
        PLAYER_NAMES+=("$name")
        for variable in "${PLAYER_SESSION_VARIABLES[@]}"; do
            printf -v "PLAYER_KEPT_${name}_$variable" '%s' ""
        done
        printf -v "PLAYER_KEPT_${name}_PLAYER_CURSOR" '%s' 0
    fi
    for variable in "${PLAYER_SESSION_VARIABLES[@]}"; do
        kept="PLAYER_KEPT_${name}_$variable"
        printf -v "$variable" '%s' "${!kept}"
    done
    PLAYER_NAME=$name
}

# Asks everything the session started to end, and kills what is still there after
# PLAYER_STOP_LIMIT seconds: speech-dispatcher can hang in its own shutdown when its output
# module has died, and the test must not wait for it.
: "${PLAYER_STOP_LIMIT:=10}"
player_any_running() {
    local pid
    for pid in "$@"; do
        kill -0 "$pid" 2>/dev/null && return 0
    done
    return 1
}

player_stop() {
    local i deadline=$((SECONDS + PLAYER_STOP_LIMIT))
    for ((i = ${#PLAYER_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PLAYER_PIDS[$i]}" 2>/dev/null || true
    done
    while player_any_running "${PLAYER_PIDS[@]}" && ((SECONDS < deadline)); do
        player_nap 0.2
    done
    for ((i = ${#PLAYER_PIDS[@]} - 1; i >= 0; i--)); do
        kill -KILL "${PLAYER_PIDS[$i]}" 2>/dev/null || true
        wait "${PLAYER_PIDS[$i]}" 2>/dev/null || true
    done
    PLAYER_PIDS=()
    local dir
    for dir in "${PLAYER_DIRS[@]}"; do
        if [ -z "${PLAYER_KEEP:-}" ]; then rm -rf "$dir"; fi
    done
}

# Waits until the command given succeeds, checking every 0.2 s, for at most SECONDS
# seconds. Usage: player_until SECONDS WHAT COMMAND...  (WHAT names the condition).
player_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || player_fail "waited ${seconds} s for $what"
        player_nap 0.2
    done
}

# The session: a private folder, a virtual screen, a speech-dispatcher whose only output
# module appends each text it is given to $PLAYER_HEARD, and a fresh home folder with a
# documents folder. Exports DISPLAY, HOME and SPEECHD_ADDRESS for the programs started after.
player_session() {
    PLAYER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vellumar-player.XXXXXX")
    PLAYER_DIRS+=("$PLAYER_DIR")
    PLAYER_HEARD="$PLAYER_DIR/heard.log"
    PLAYER_CURSOR=0
    : >"$PLAYER_HEARD"
    trap player_stop EXIT
    mkdir -p "$PLAYER_DIR/speechd/modules" "$PLAYER_DIR/home/Documents" "$PLAYER_DIR/run"
    chmod 700 "$PLAYER_DIR/run"

    # Xvfb picks a free display itself and writes its number to the descriptor.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
        3>"$PLAYER_DIR/display" >"$PLAYER_DIR/xvfb.log" 2>&1 &
    PLAYER_PIDS+=($!)
    player_until 30 "the virtual screen to start" test -s "$PLAYER_DIR/display"
    export DISPLAY=":$(tr -d '[:space:]' <"$PLAYER_DIR/display")"
    # A window manager gives the focus as a desktop does: to a new window, and back to the
    # main window when a dialog closes.
    HOME="$PLAYER_DIR" openbox --sm-disable >"$PLAYER_DIR/openbox.log" 2>&1 &
    PLAYER_PIDS+=($!)
    player_until 30 "the window manager to start" player_window_manager_running

    player_speech_dispatcher
    export HOME="$PLAYER_DIR/home" XDG_RUNTIME_DIR="$PLAYER_DIR/run"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    # No sound device on a test machine: OpenAL plays into nothing.
    export ALSOFT_DRIVERS=null
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    export QT_QPA_PLATFORM=xcb
    # Qt's accessibility bridge would look for a session bus; the player hears no reader.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0 NO_AT_BRIDGE=1
}

player_window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# speech-dispatcher with one output module, sd_generic, whose synthesis command appends
# the text to the heard file; single-client mode on a private socket. Its log keeps every
# text it is given (log level 5), heard or cut: see player_said.
player_speech_dispatcher() {
    local conf="$PLAYER_DIR/speechd"
    cat >"$conf/speechd.conf" <<CONF
AudioOutputMethod "libao"
LogLevel 5
LogDir "$PLAYER_DIR"
AddModule "heard" "sd_generic" "heard.conf"
DefaultModule heard
DefaultLanguage "en"
CONF
    # sd_generic runs this line through the shell for each text, $DATA being the text with
    # the shell's quotes escaped. No splitting into chunks: one text, one heard line.
    cat >"$conf/modules/heard.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $PLAYER_HEARD"
GenericMaxChunkLength 100000
GenericDelimiters "\`"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "heard"
CONF
    [ -z "${PLAYER_TWO_VOICES:-}" ] || player_two_voices "$conf"
    export SPEECHD_ADDRESS="unix_socket:$PLAYER_DIR/speechd.sock"
    XDG_RUNTIME_DIR="$PLAYER_DIR/run" HOME="$PLAYER_DIR" \
        speech-dispatcher -s -C "$conf" -c unix_socket -S "$PLAYER_DIR/speechd.sock" -t 0 \
        >"$PLAYER_DIR/speechd.out" 2>&1 &
    PLAYER_PIDS+=($!)
    player_until 30 "speech-dispatcher's socket" test -S "$PLAYER_DIR/speechd.sock"
}

# The heard module as a voice for the program, and a second one that Orca's lines go to,
# each a script that logs the speaker's letter with the text and takes time to say it.
player_two_voices() {
    local conf=$1 voice
    cat >"$PLAYER_DIR/voice.sh" <<VOICE
#!/bin/sh
# \$1 the speaker's letter, \$2 the text.
printf '%s| %s\\n' "\$1" "\$2" >>"$PLAYER_HEARD"
sleep "\$(awk -v n="\${#2}" 'BEGIN { t = n * 0.06; if (t > 8) t = 8; printf "%.2f", t }')"
printf '%s. %s\\n' "\$1" "\$2" >>"$PLAYER_HEARD"
VOICE
    chmod +x "$PLAYER_DIR/voice.sh"
    cat >>"$conf/speechd.conf" <<CONF
AddModule "orca_heard" "sd_generic" "orca_heard.conf"
BeginClient "*:orca:*"
DefaultModule orca_heard
EndClient
CONF
    for voice in P O; do
        printf '%s\n' "GenericExecuteSynth \"$PLAYER_DIR/voice.sh $voice \\'\$DATA\\'\"" \
            'GenericMaxChunkLength 100000' 'GenericDelimiters "`"' \
            'GenericLanguage "en" "en" "utf-8"' 'AddVoice "en" "MALE1" "heard"' \
            >"$conf/modules/$([ $voice = O ] && echo orca_)heard.conf"
    done
}

# The session's D-Bus and the accessibility bus on it, switched on as a desktop switches it
# on, and Qt's accessibility bridge let on: the program then speaks to whatever listens.
player_accessibility_bus() {
    eval "$(dbus-launch --sh-syntax)"
    PLAYER_PIDS+=("$DBUS_SESSION_BUS_PID")
    export DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE=0 GSETTINGS_BACKEND=memory
    unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$PLAYER_DIR/atspi.log" 2>&1 &
    PLAYER_PIDS+=($!)
    player_until 30 "the accessibility bus to start" player_accessibility_status IsEnabled true
}

# Sets a property of AT-SPI's status on the session bus. Usage: NAME true|false
player_accessibility_status() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method \
        org.freedesktop.DBus.Properties.Set org.a11y.Status "$1" "<$2>" >/dev/null 2>&1
}

# Orca, speaking through the session's speech-dispatcher, started as its launcher starts it
# minus the launcher's check that no other Orca of the same user runs anywhere on the
# machine; and AT-SPI's screen-reader flag set, as a desktop sets it when it starts a reader.
# Returns once Orca has said its first line.
player_screen_reader() {
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
    /usr/bin/python3 -c 'import sys; from orca import orca; m = orca.getSettingsManager()
m.activate(None, {}); sys.path.insert(0, m.getPrefsDir()); sys.exit(orca.main())' \
        >"$PLAYER_DIR/orca.log" 2>&1 &
    PLAYER_PIDS+=($!)
    player_accessibility_status ScreenReaderEnabled true
    player_until "$PLAYER_WAIT" "Orca's first line" grep -q '^O| ' "$PLAYER_HEARD"
}

# Starts a program of the game in the background; its output goes to program.log.
player_launch() {
    "$@" >"$PLAYER_DIR/program.log" 2>&1 &
    PLAYER_PROGRAM_PID=$!
    PLAYER_PIDS+=("$PLAYER_PROGRAM_PID")
}

player_program_running() { kill -0 "$PLAYER_PROGRAM_PID" 2>/dev/null; }

# Ends the program started last (as closing its terminal would) and waits for it to go.
player_stop_program() {
    kill "$PLAYER_PROGRAM_PID" 2>/dev/null || true
    wait "$PLAYER_PROGRAM_PID" 2>/dev/null || true
}

# Waits for the program to end by itself (it quit); fails when it is still running.
player_wait_exit() {
    local seconds=${1:-$PLAYER_WAIT}
    player_until "$seconds" "the program to end" bash -c "! kill -0 $PLAYER_PROGRAM_PID 2>/dev/null"
}

# True when the window holding the keyboard focus belongs to the program.
player_has_focus() {
    local pid
    pid=$(xdotool getwindowfocus getwindowpid 2>/dev/null) || return 1
    [ "$pid" = "$PLAYER_PROGRAM_PID" ]
}

# True when the program holds the focus in a window whose title matches the regex.
player_focus_in() {
    player_has_focus && xdotool getwindowfocus getwindowname 2>/dev/null | grep -q -E -- "$1"
}

# Waits for the program to hold the focus in a window whose title matches the regex (a
# dialog closed: the window under it has the keys again).
player_wait_focus() {
    player_until "$PLAYER_WAIT" "the focus in a window titled /$1/" player_focus_in "$1"
}

# Sends keys (xdotool names: Down, Return, ctrl+s, shift+Tab, ...), each once, after the
# program holds the focus. The keys go to the focused window, as a player's keyboard does.
player_key() {
    local key
    for key in "$@"; do
        player_program_running || player_fail "the program ended before key $key"
        player_until "$PLAYER_WAIT" "the program to hold the focus (to press $key)" \
            player_has_focus
        xdotool key --clearmodifiers "$key"
    done
}

# Types a text into the focused field of the program.
player_type() {
    player_until "$PLAYER_WAIT" "the program to hold the focus (to type '$1')" player_has_focus
    xdotool type --delay 30 "$1"
}

# The first heard line after the consumed ones that matches the regex, as "number:text".
player_find() {
    tail -n "+$((PLAYER_CURSOR + 1))" "$PLAYER_HEARD" | grep -n -E -m 1 -- "$1"
}

# As player_find, leaving the line in PLAYER_FOUND; spares the search while the heard file
# is as the last search of the same regex from the same line found it.
player_seek() {
    player_may_have_news "$PLAYER_HEARD" "$PLAYER_CURSOR $1" || return 1
    PLAYER_FOUND=$(player_find "$1") || return 1
    player_found_in "$PLAYER_HEARD"
}

# Consumes the heard lines up to the one player_seek found.
player_consume_found() {
    PLAYER_CURSOR=$((PLAYER_CURSOR + ${PLAYER_FOUND%%:*}))
    PLAYER_LAST_HEARD=${PLAYER_FOUND#*:}
}

# Waits for a heard line matching the extended regex, after the lines already consumed, and
# consumes up to it. Usage: player_hear REGEX [SECONDS]
player_hear() {
    local regex=$1 seconds=${2:-$PLAYER_WAIT}
    local deadline=$((SECONDS + seconds))
    until player_seek "$regex"; do
        if ((SECONDS >= deadline)); then
            player_fail "waited ${seconds} s to hear a line matching /$regex/"
        fi
        player_program_running || {
            player_nap 0.5
            PLAYER_FOUND=$(player_find "$regex") && break
            player_fail "the program ended while waiting to hear /$regex/"
        }
        player_nap 0.2
    done
    player_consume_found
}

# As player_hear, but a line not heard within the seconds is no failure: returns 1.
player_try_hear() {
    local regex=$1 seconds=$2
    local deadline=$((SECONDS + seconds))
    until player_seek "$regex"; do
        ((SECONDS < deadline)) || return 1
        player_nap 0.2
    done
    player_consume_found
}

# Each regex heard in this order, each after the one before.
player_hear_in_order() {
    local regex
    for regex in "$@"; do player_hear "$regex"; done
}

# Fails when a line matching the regex was heard after the consumed ones (up to now).
player_not_heard() {
    local found
    if found=$(player_find "$1"); then
        player_fail "heard '${found#*:}', which should not have been said (/$1/)"
    fi
}

# Waits a given time and fails when a line matching the regex is heard meanwhile: for what
# must NOT happen within a time (nothing else can show its absence).
player_silent_for() {
    local seconds=$1 regex=$2
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        if player_seek "$regex"; then
            player_fail "heard '${PLAYER_FOUND#*:}' within ${seconds} s; it should not have been said"
        fi
        player_nap 0.5
    done
}

# The whole heard transcript, for a report.
player_transcript() { cat "$PLAYER_HEARD"; }

# Every text the program gave speech-dispatcher, one a line, whether it was heard or cut
# by a later key press before it was said (as a voice is cut): a key answered but cut is
# said and not heard, a key lost is neither.
player_said() {
    sed -n 's/.*Queueing message |\(.*\)| with priority [0-9]*$/\1/p' \
        "$PLAYER_DIR/speech-dispatcher.log" 2>/dev/null
}

# Marks the texts said so far; player_wait_said counts only those said after the mark.
player_said_mark() { PLAYER_SAID_MARK=$(player_said | wc -l); }

# The texts said since the mark that match the regex, one a line.
player_said_since_mark() {
    player_said | tail -n "+$((${PLAYER_SAID_MARK:-0} + 1))" | grep -E -- "$1"
}

# Waits until COUNT texts matching the regex were said since the mark (heard or not).
# Usage: player_wait_said COUNT REGEX
player_wait_said() {
    player_until "$PLAYER_WAIT" "$1 texts matching /$2/ to be said" \
        player_said_at_least "$1" "$2"
}

player_said_at_least() {
    local log="$PLAYER_DIR/speech-dispatcher.log"
    player_may_have_news "$log" "${PLAYER_SAID_MARK:-0} $*" || return 1
    [ "$(player_said_since_mark "$2" | wc -l)" -ge "$1" ] || return 1
    player_found_in "$log"
}

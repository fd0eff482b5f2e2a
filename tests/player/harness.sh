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

: "${PLAYER_WAIT:=60}"

PLAYER_DIR=""
PLAYER_HEARD=""
PLAYER_PROGRAM_PID=""
PLAYER_CURSOR=0 # heard lines consumed so far
PLAYER_PIDS=()

player_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$PLAYER_HEARD" ] && [ -f "$PLAYER_HEARD" ]; then
        echo "--- last lines heard (consumed up to line $PLAYER_CURSOR):" >&2
        tail -n 25 "$PLAYER_HEARD" | sed 's/^/    /' >&2
    fi
    exit 1
}

player_stop() {
    local i
    for ((i = ${#PLAYER_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PLAYER_PIDS[$i]}" 2>/dev/null || true
    done
    for ((i = ${#PLAYER_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${PLAYER_PIDS[$i]}" 2>/dev/null || true
    done
    PLAYER_PIDS=()
    if [ -n "$PLAYER_DIR" ] && [ -z "${PLAYER_KEEP:-}" ]; then rm -rf "$PLAYER_DIR"; fi
}

# Waits until the command given succeeds, checking every 0.2 s, for at most SECONDS
# seconds. Usage: player_until SECONDS WHAT COMMAND...  (WHAT names the condition).
player_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || player_fail "waited ${seconds} s for $what"
        sleep 0.2
    done
}

# The session: a private folder, a virtual screen, a speech-dispatcher whose only output
# module appends each text it is given to $PLAYER_HEARD, and a fresh home folder with a
# documents folder. Exports DISPLAY, HOME and SPEECHD_ADDRESS for the programs started after.
player_session() {
    PLAYER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vellumar-player.XXXXXX")
    PLAYER_HEARD="$PLAYER_DIR/heard.log"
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
    export SPEECHD_ADDRESS="unix_socket:$PLAYER_DIR/speechd.sock"
    XDG_RUNTIME_DIR="$PLAYER_DIR/run" HOME="$PLAYER_DIR" \
        speech-dispatcher -s -C "$conf" -c unix_socket -S "$PLAYER_DIR/speechd.sock" -t 0 \
        >"$PLAYER_DIR/speechd.out" 2>&1 &
    PLAYER_PIDS+=($!)
    player_until 30 "speech-dispatcher's socket" test -S "$PLAYER_DIR/speechd.sock"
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
    local window pid
    window=$(xdotool getwindowfocus 2>/dev/null) || return 1
    pid=$(xdotool getwindowpid "$window" 2>/dev/null) || return 1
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

# Waits for a heard line matching the extended regex, after the lines already consumed, and
# consumes up to it. Usage: player_hear REGEX [SECONDS]
player_hear() {
    local regex=$1 seconds=${2:-$PLAYER_WAIT} found
    local deadline=$((SECONDS + seconds))
    until found=$(player_find "$regex"); do
        if ((SECONDS >= deadline)); then
            player_fail "waited ${seconds} s to hear a line matching /$regex/"
        fi
        player_program_running || {
            sleep 0.5
            found=$(player_find "$regex") && break
            player_fail "the program ended while waiting to hear /$regex/"
        }
        sleep 0.2
    done
    PLAYER_CURSOR=$((PLAYER_CURSOR + ${found%%:*}))
    PLAYER_LAST_HEARD=${found#*:}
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
    local seconds=$1 regex=$2 found
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        if found=$(player_find "$regex"); then
            player_fail "heard '${found#*:}' within ${seconds} s; it should not have been said"
        fi
        sleep 0.5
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

player_said_at_least() { [ "$(player_said_since_mark "$2" | wc -l)" -ge "$1" ]; }

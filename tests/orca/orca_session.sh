#!/usr/bin/env bash
# Sourced by the screen-reader tests: a virtual desktop with the Orca screen reader and the
# program speaking through one private speech-dispatcher, whose two capturing voices log who
# said what, in the order said: Orca's lines as "O| text", the program's as "P| text". A
# voice takes time to speak (about 60 ms a character, so that a later message can cut it)
# and logs "P. text" when it has said a line to its end. Every wait is for a condition with a
# time limit; the machines running this are loaded.
#   orca_start [--no-reader]   the desktop, speech, the accessibility bus, Orca
#   orca_run_program CMD...    the program, on this desktop
#   orca_key KEY...            keys, one at a time, by xdotool names (logged as "K| key")
#   orca_wait VOICE TEXT [SECONDS]  until VOICE (O, P or [OP]) has said a line holding TEXT
#                              (fixed string, any case) since the last mark
#   orca_mark                  later waits look only at lines logged after this
#   orca_stop                  ends what orca_start started (also run on exit)

ORCA_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orca-test.XXXXXX")
export SPOKEN_LOG="$ORCA_DIR/spoken.log"
: >"$SPOKEN_LOG"
ORCA_PIDS=()
ORCA_MARK=0
ORCA_WAIT_DEFAULT=${ORCA_WAIT_DEFAULT:-60}

orca_fail() {
    echo "FAIL: $*" >&2
    echo "---- who said what ----" >&2
    grep -n '^[OP]|' "$SPOKEN_LOG" | tail -n 60 >&2
    exit 1
}

orca_stop() {
    local i
    for ((i = ${#ORCA_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${ORCA_PIDS[$i]}" 2>/dev/null || true
    done
    for ((i = ${#ORCA_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${ORCA_PIDS[$i]}" 2>/dev/null || true
    done
    ORCA_PIDS=()
}
trap orca_stop EXIT

# Waits until a command succeeds, up to a limit in seconds.
orca_until() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || orca_fail "no $what within ${limit}s"
        sleep 0.2
    done
}

orca_write_speech_config() {
    mkdir -p "$ORCA_DIR/conf/modules" "$ORCA_DIR/home/Documents"
    cat >"$ORCA_DIR/voice.sh" <<'VOICE'
#!/bin/sh
# A capturing voice: $1 the speaker's letter, $2 the text.
printf '%s| %s\n' "$1" "$2" >>"$SPOKEN_LOG"
sleep "$(awk -v n="${#2}" 'BEGIN { t = n * 0.06; if (t > 8) t = 8; printf "%.2f", t }')"
printf '%s. %s\n' "$1" "$2" >>"$SPOKEN_LOG"
VOICE
    chmod +x "$ORCA_DIR/voice.sh"
    cat >"$ORCA_DIR/conf/speechd.conf" <<CONF
AudioOutputMethod "alsa"
LogLevel 3
LogDir "$ORCA_DIR"
AddModule "capture" "sd_generic" "capture.conf"
AddModule "capture_orca" "sd_generic" "capture_orca.conf"
DefaultModule capture
DefaultLanguage "en"
BeginClient "*:orca:*"
DefaultModule capture_orca
EndClient
CONF
    local voice module
    for voice in P O; do
        module=capture
        [ "$voice" = O ] && module=capture_orca
        printf '%s\n' "GenericExecuteSynth \"$ORCA_DIR/voice.sh $voice \\'\$DATA\\'\"" \
            'GenericMaxChunkLength 100000' 'GenericDelimiters "`"' \
            'GenericLanguage "en" "en"' 'AddVoice "en" "MALE1" "x"' \
            >"$ORCA_DIR/conf/modules/$module.conf"
    done
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' \
        >"$ORCA_DIR/home/.asoundrc"
}

orca_set_status() { # property value
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method \
        org.freedesktop.DBus.Properties.Set org.a11y.Status "$1" "<$2>"
}

orca_start() {
    local reader=yes
    [ "${1:-}" = --no-reader ] && reader=no
    orca_write_speech_config
    export HOME="$ORCA_DIR/home" XDG_RUNTIME_DIR="$ORCA_DIR" GSETTINGS_BACKEND=memory
    export SPEECHD_ADDRESS="unix_socket:$ORCA_DIR/sock" NO_AT_BRIDGE=0
    export DISPLAY=":$((100 + RANDOM % 800))"
    unset QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$ORCA_DIR/xvfb.log" 2>&1 &
    ORCA_PIDS+=($!)
    orca_until 30 "virtual screen" xdotool getdisplaygeometry
    speech-dispatcher -s -C "$ORCA_DIR/conf" -c unix_socket -S "$ORCA_DIR/sock" -t 0 \
        >"$ORCA_DIR/sd.log" 2>&1 &
    ORCA_PIDS+=($!)
    orca_until 30 "speech-dispatcher socket" test -S "$ORCA_DIR/sock"
    eval "$(dbus-launch --sh-syntax)"
    ORCA_PIDS+=("$DBUS_SESSION_BUS_PID")
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$ORCA_DIR/atspi.log" 2>&1 &
    ORCA_PIDS+=($!)
    orca_until 30 "accessibility bus" orca_set_status IsEnabled true
    openbox >"$ORCA_DIR/openbox.log" 2>&1 &
    ORCA_PIDS+=($!)
    [ "$reader" = yes ] || return 0
    # Orca's own launcher refuses to start while another Orca of the same user runs anywhere
    # on the machine; this starts it as the launcher does, minus that check. The desktop
    # sets AT-SPI's screen-reader flag when it starts a reader: so does this.
    /usr/bin/python3 -c 'import sys; from orca import orca; m = orca.getSettingsManager()
m.activate(None, {}); sys.path.insert(0, m.getPrefsDir()); sys.exit(orca.main())' \
        >"$ORCA_DIR/orca.log" 2>&1 &
    ORCA_PIDS+=($!)
    orca_set_status ScreenReaderEnabled true >/dev/null
    orca_wait O "" 60 # Orca says something ("Screen reader on") once it is up
}

orca_run_program() {
    "$@" >"$ORCA_DIR/program.log" 2>&1 &
    ORCA_PIDS+=($!)
    ORCA_PROGRAM_PID=$!
}

orca_mark() {
    ORCA_MARK=$(wc -l <"$SPOKEN_LOG")
}

# The lines of one voice (a letter, or a bracket of letters such as "[OP]") after the mark,
# without the voice: only the lines where a text starts ("X| text").
orca_lines_since_mark() { # voice
    tail -n +"$((ORCA_MARK + 1))" "$SPOKEN_LOG" | grep "^$1| " | cut -c4-
}

orca_wait() { # voice text [seconds]
    local voice=$1 text=$2 limit=${3:-$ORCA_WAIT_DEFAULT}
    local end=$((SECONDS + limit))
    until orca_lines_since_mark "$voice" | grep -qiF -- "$text"; do
        ((SECONDS < end)) || orca_fail "$voice did not say \"$text\" within ${limit}s"
        if [ -n "${ORCA_PROGRAM_PID:-}" ] && ! kill -0 "$ORCA_PROGRAM_PID" 2>/dev/null; then
            cat "$ORCA_DIR/program.log" >&2
            orca_fail "the program ended while waiting for \"$text\""
        fi
        sleep 0.2
    done
}

orca_key() {
    local key
    for key in "$@"; do
        printf 'K| %s\n' "$key" >>"$SPOKEN_LOG"
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
}

# Every line of two or more words is heard once: no line among the next few said by the
# other voice, before the player's next key (logged as "K| key"), holds the same words.
orca_check_heard_once() { # [window]
    awk -v window="${1:-6}" '
        function norm(s) { s = tolower(s); gsub(/[^a-z0-9 ]/, " ", s); gsub(/ +/, " ", s)
                           sub(/^ /, "", s); sub(/ $/, "", s); return s }
        /^K\| / { keys++ }
        /^[OP]\| / { n++; who[n] = substr($0, 1, 1); said[n] = norm(substr($0, 4)); key[n] = keys }
        END {
            bad = 0
            for (i = 1; i <= n; i++) {
                if (split(said[i], w, " ") < 2) continue
                for (j = i + 1; j <= n && j <= i + window && key[j] == key[i]; j++)
                    if (who[j] != who[i] && index(said[j], said[i]) > 0) {
                        printf "heard twice: %s| %s  /  %s| %s\n", who[i], said[i], who[j], said[j]
                        bad = 1
                    }
            }
            exit bad
        }' "$SPOKEN_LOG" >&2 || orca_fail "a text was heard twice"
}

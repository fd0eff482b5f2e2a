#!/usr/bin/env bash
# scripts/random-keys.sh [seconds] [seed] [start]: a player who presses keys at random.
# The real program (the sanitizer build in build/, as scripts/test.sh builds it; VELLUMAR
# names another) runs in the player harness (tests/player/harness.sh): the first-run
# questions answered, then a game, the builder or the options ("game", "builder",
# "options") opened, and for the given seconds (120 unless named) keys drawn from the
# seed (1 unless named): the manual's keys, with Shift, Control and Alt, some in bursts.
# Every so often the player presses Escape eight times and then a key that is answered
# wherever he is (Down, Up or Shift+Tab).
# Fails, keeping the session's folder, when the sanitizers report, when the program ends
# by itself, or when it is trapped: it no longer holds the keyboard, or the keys after the
# Escapes are not answered within 30 seconds.
# Left out: quitting on purpose (Q, the quitting key and the main menu's hot letter, and
# Enter on the main menu's "Quit" line), Space on the speech option (the eSpeak NG voice is
# not heard by the harness), and the keys the window manager takes for itself (Alt+F4,
# Alt+Tab, Alt+Space, Alt+Escape, Control+Alt and Shift+Alt with arrows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
seed=${2:-1}
start=${3:-game}
case $start in game | builder | options) ;; *)
    echo "start in: game, builder or options" >&2
    exit 2
    ;;
esac
export VELLUMAR=${VELLUMAR:-$root/build/src/vellumar}
export VELLUMAR_POINTS=${VELLUMAR_POINTS:-}
[ -x "$VELLUMAR" ] || {
    echo "no program $VELLUMAR (scripts/test.sh --build-only builds it)" >&2
    exit 2
}
# Every report is kept in the program's log; leaks are the test suite's business.
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
# The help menu's editor entries open nothing on the virtual screen.
export VISUAL=true EDITOR=true
source "$root/tests/player/scenarios.sh"

: "${RANDOM_KEYS_TRAP:=30}"  # seconds a key after the Escapes may go unanswered
: "${RANDOM_KEYS_PROBE:=20}" # seconds of random keys between two probes
SANITIZER_REPORT='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer'

# ---- the keys ------------------------------------------------------------------------------
# Each key name as often as its weight.
KEYS=()
weigh() {
    local weight=$1 key i
    shift
    for key in "$@"; do
        for ((i = 0; i < weight; i++)); do KEYS+=("$key"); done
    done
}
weigh 8 Up Down Left Right
weigh 4 Return space Tab Escape
weigh 2 BackSpace Delete Home End Prior Next Insert
weigh 1 a b c d e f g h i j k l m n o p r s t u v w x y z
weigh 1 0 1 2 3 4 5 6 7 8 9 KP_1 KP_2 KP_3 KP_4 KP_6 KP_7 KP_8 KP_9 KP_Add KP_Subtract
weigh 1 comma period slash semicolon apostrophe bracketleft bracketright minus equal
weigh 2 F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12

# A modifier prefix for a key: mostly none.
modifiers_for() {
    local roll=$((RANDOM % 100))
    if ((roll < 62)); then
        echo ""
    elif ((roll < 78)); then
        echo "shift+"
    elif ((roll < 92)); then
        echo "ctrl+"
    elif ((roll < 96)); then
        echo "ctrl+shift+"
    else
        echo "alt+"
    fi
}

# Keys that quit on purpose, or that the window manager takes.
excluded() {
    case $1 in
    q | shift+q | alt+F4 | alt+Tab | alt+space | alt+Escape | ctrl+alt+* | shift+alt+*) return 0 ;;
    esac
    return 1
}

# The last line the program said (heard or cut).
last_said() { player_said | tail -n 1; }

KEYS_SENT="" # the keys sent, one a line, for the report

# The keys left out on a line the program has just said: Enter on the main menu's "Quit"
# ends the program, Space on the speech option moves the speech to the eSpeak NG voice,
# which the harness does not hear.
left_out_on() {
    case $1 in
    Quit) echo "Return KP_Enter space Right" ;;
    "Speech: "*) echo "space" ;;
    esac
}

# Sends a key, with or without modifiers, COUNT times in one go (1 unless given); Up instead
# of a key left out where the player is.
send() {
    local key=$1 count=${2:-1} keys=() i
    case $key in
    *Return | *KP_Enter | *space | *Right)
        [[ " $(left_out_on "$(last_said)") " != *" ${key##*+} "* ]] || key=Up
        ;;
    esac
    for ((i = 0; i < count; i++)); do keys+=("$key"); done
    printf '%s\n' "${keys[@]}" >>"$KEYS_SENT"
    xdotool key --clearmodifiers "${keys[@]}" 2>/dev/null || true
}

# True when the window holding the keyboard belongs to the program (one xdotool call).
program_has_focus() {
    [ "$(xdotool getwindowfocus getwindowpid 2>/dev/null)" = "$PLAYER_PROGRAM_PID" ]
}

# ---- what makes the run fail ---------------------------------------------------------------

report() {
    echo "FAIL (seed $seed, start $start): $*" >&2
    echo "--- last keys sent:" >&2
    tail -n 30 "$KEYS_SENT" | tr '\n' ' ' | fold -w 100 | sed 's/^/    /' >&2
    echo >&2
    echo "--- last lines said:" >&2
    player_said | tail -n 15 | sed 's/^/    /' >&2
    echo "--- the program's log ends:" >&2
    tail -n 40 "$PLAYER_DIR/program.log" | sed 's/^/    /' >&2
    echo "(the session is kept in $PLAYER_DIR)" >&2
    PLAYER_KEEP=1
    exit 1
}

check_sanitizers() {
    if grep -q -E "$SANITIZER_REPORT" "$PLAYER_DIR/program.log" 2>/dev/null; then
        report "a sanitizer report: $(grep -m 1 -E "$SANITIZER_REPORT" "$PLAYER_DIR/program.log")"
    fi
}

# The program ended: through the main menu's Quit (heard just before) it is started again
# and the run goes on from the main menu; otherwise the run fails.
check_running() {
    player_program_running && return 0
    local status=0
    wait "$PLAYER_PROGRAM_PID" 2>/dev/null || status=$?
    check_sanitizers
    if [ "$(last_said)" = Quit ] && [ "$status" -eq 0 ]; then
        echo "the main menu's Quit ended the program; started again" >&2
        player_launch "$VELLUMAR"
        player_until "$PLAYER_WAIT" "the program to hold the focus again" player_has_focus
        return 0
    fi
    report "the program ended (exit status $status)"
}

# Waits for the program to hold the keyboard; trapped when it does not for the trap time.
wait_focus() {
    local deadline=$((SECONDS + RANDOM_KEYS_TRAP))
    until program_has_focus; do
        check_running
        ((SECONDS < deadline)) || report "the program has not held the keyboard for ${RANDOM_KEYS_TRAP} s"
        sleep 0.2
    done
}

# True when something was said after the given count of said lines.
said_after() { [ "$(player_said | wc -l)" -gt "$1" ]; }

# Escape eight times, then keys that are answered wherever the player is, one after the
# other until one is: each has a third of the trap time.
probe() {
    local key said deadline
    wait_focus
    send Escape 8
    sleep 1
    for key in Down Up shift+Tab; do
        wait_focus
        said=$(player_said | wc -l)
        send "$key"
        deadline=$((SECONDS + RANDOM_KEYS_TRAP / 3))
        while ((SECONDS < deadline)); do
            said_after "$said" && return 0
            check_running
            sleep 0.3
        done
    done
    report "trapped: after Escape x 8, Down, Up and Shift+Tab went unanswered for ${RANDOM_KEYS_TRAP} s"
}

# ---- the start -----------------------------------------------------------------------------

open_start() {
    first_start
    case $start in
    game) new_practise_game ;;
    builder)
        new_builder_map 15 15
        player_key shift+Home
        player_hear '^sea at 1, 1\.'
        ;;
    options)
        walk Down '^HELP$' '^Options$'
        player_key Return
        player_hear '^Options - Press space to change any option$'
        ;;
    esac
}

# ---- the run -------------------------------------------------------------------------------

player_session
KEYS_SENT="$PLAYER_DIR/keys.log"
: >"$KEYS_SENT"
open_start
echo "random keys: seed $seed, $seconds s from the $start" >&2
RANDOM=$seed
end=$((SECONDS + seconds))
next_probe=$((SECONDS + RANDOM_KEYS_PROBE))
sent=0
while ((SECONDS < end)); do
    key=${KEYS[RANDOM % ${#KEYS[@]}]}
    key="$(modifiers_for)$key"
    excluded "$key" && continue
    # One in ten keys is a burst, pressed as fast as the keyboard repeats.
    count=1
    ((RANDOM % 10 != 0)) || count=$((3 + RANDOM % 6))
    check_running
    wait_focus
    send "$key" "$count"
    sent=$((sent + count))
    # A pause as a player's, from nothing to half a second.
    sleep "0.$((RANDOM % 5))"
    check_sanitizers
    if ((SECONDS >= next_probe)); then
        probe
        next_probe=$((SECONDS + RANDOM_KEYS_PROBE))
    fi
done
probe
check_sanitizers
echo "random keys: $sent keys in $seconds s from the $start, seed $seed: no fault found" >&2

#!/usr/bin/env bash
# scripts/random-keys.sh [seconds] [seed] [start]: a player who presses keys at random.
# The real program (the sanitizer build in build/, as scripts/test.sh builds it; VELLUMAR
# names another) runs in the player harness (tests/player/harness.sh): the first-run
# questions answered, then a game, the builder, the toolbox or the options ("game",
# "builder", "toolbox", "options") opened, and for the given seconds (120 unless named)
# keys drawn from the seed (1 unless named): the manual's keys, with Shift, Control and
# Alt, some in bursts (a key repeated, or a key that may open a window with other keys
# pressed behind it before the window has the focus), and the desktop's close as a window
# manager sends it: Alt+F4 (once or twice at once) on the window holding the focus, or on
# the main window under it, and bursts of two or three closes with Escapes between them, in
# a game and in the key review opened from a game's help menu; and Alt+F4 sent to the main
# window as a key while a box is up (as it comes while the program holds the keyboard
# behind a closing box), in the builder, the toolbox, the menus and a game. The game's
# quitting question is asked only in a game: asked before any game was played, the run
# fails.
# Every so often the player presses Escape eight times and then a key that is answered
# wherever he is (Down, Up or Shift+Tab).
# Fails, keeping the session's folder, when the sanitizers report, when the program ends
# by itself, or when it is trapped: it no longer holds the keyboard, or the keys after the
# Escapes are not answered within 30 seconds. The desktop's close of the main window with
# no question up and no game played may end the program (the main menu's, the key review's
# opened from it): it is started again and the run goes on; a program that ends after a
# close with a question up fails, and so does the end of a game that no quit choice made.
# Space on the options' speech line may move the speech to the eSpeak NG voice or to none,
# which the harness does not hear: when the options written say so, the program is started
# again with the screen reader and the run goes on.
# Left out: quitting on purpose (Q, the quitting key and the main menu's hot letter, and
# Enter on the main menu's "Quit" line), and the other keys the window manager takes for
# itself (Alt+Tab, Alt+Space, Alt+Escape, Control+Alt and Shift+Alt with arrows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
seed=${2:-1}
start=${3:-game}
case $start in game | builder | toolbox | options) ;; *)
    echo "start in: game, builder, toolbox or options" >&2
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

# Lines said before the program was started last: what a run since then said comes after.
SAID_AT_START=0
said_since_start() { player_said | tail -n "+$((SAID_AT_START + 1))"; }

# A game is played when a period was announced since the start; a quit choice was made (or
# may have been: the player walked the quitting question to it) when the question said one.
# Only a quit choice ends a game.
QUIT_CHOICE='^(Normal Quit - |Emergency Quit - |Surrender - |Let the computer take over my game|Abandon this not yet started game)'
game_left_without_a_quit_choice() {
    said_since_start | grep -q -E '^Time [0-9]+$' && ! said_since_start | grep -q -E "$QUIT_CHOICE"
}

# The desktop's close sent last: "main" when it closed the main window with no question up
# (which may end the program), "question" when a question had the focus or was under it,
# "" when the last thing sent was a key.
LAST_CLOSE=""
SAID_BEFORE_CLOSE=0 # lines said before the last close was sent
CLOSES_SENT=0       # how many closes it sent at once
LAST_CLOSE_AT=-100  # $SECONDS when the last close was sent
# Seconds in which the window manager may still deliver a close it was sent: on a busy
# machine it acts on a burst's last Alt+F4 late, on the program started again meanwhile.
CLOSE_DELIVERED_WITHIN=10

KEYS_SENT="" # the keys sent, one a line, for the report

# The keys left out on a line the program has just said: Enter on the main menu's "Quit"
# ends the program.
left_out_on() {
    case $1 in
    Quit) echo "Return KP_Enter space Right" ;;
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
    LAST_CLOSE=""
    printf '%s\n' "${keys[@]}" >>"$KEYS_SENT"
    xdotool key --clearmodifiers "${keys[@]}" 2>/dev/null || true
}

# True when the window holding the keyboard belongs to the program (one xdotool call).
program_has_focus() {
    [ "$(xdotool getwindowfocus getwindowpid 2>/dev/null)" = "$PLAYER_PROGRAM_PID" ]
}

# The desktop's close, as a window manager sends it (the harness runs one), named in the
# keys sent: Alt+F4 on the window holding the focus, twice at once one time in three, or
# one time in four on the main window under a question (activated, then closed).
desktop_close() {
    local how=$((RANDOM % 12)) main
    LAST_CLOSE=question
    LAST_CLOSE_AT=$SECONDS
    SAID_BEFORE_CLOSE=$(player_said | wc -l)
    CLOSES_SENT=1
    main_window_focused && LAST_CLOSE=main
    if ((how < 3)) && [ "$LAST_CLOSE" = question ]; then
        main=$(xdotool search --onlyvisible --pid "$PLAYER_PROGRAM_PID" --name '^(Vellumar|VLR)$' |
            head -n 1)
        echo "desktop-close-of-the-main-window-under-a-question" >>"$KEYS_SENT"
        [ -z "$main" ] || xdotool windowactivate "$main" 2>/dev/null || true
        xdotool key --clearmodifiers alt+F4 2>/dev/null || true
    elif ((how < 7)); then
        echo "desktop-close(alt+F4)x2" >>"$KEYS_SENT"
        CLOSES_SENT=2
        xdotool key --clearmodifiers alt+F4 alt+F4 2>/dev/null || true
    else
        echo "desktop-close(alt+F4)" >>"$KEYS_SENT"
        xdotool key --clearmodifiers alt+F4 2>/dev/null || true
    fi
}

# Alt+F4 sent to the main window as a key while a box is up, as it reaches the program
# while it holds the keyboard: the close of the box, as its Cancel (in a game, the quitting
# question). Sent to the main window while it has the keys, xdotool would press it on the
# desktop's keyboard, which the window manager takes: the desktop's close, drawn apart.
desktop_close_as_a_key() {
    local main
    main_window_focused && return 0
    main=$(xdotool search --onlyvisible --pid "$PLAYER_PROGRAM_PID" --name '^(Vellumar|VLR)$' |
        head -n 1)
    [ -n "$main" ] || return 0
    LAST_CLOSE=question
    LAST_CLOSE_AT=$SECONDS
    SAID_BEFORE_CLOSE=$(player_said | wc -l)
    CLOSES_SENT=1
    echo "alt+F4-as-a-key-to-the-main-window" >>"$KEYS_SENT"
    # The window may go with the key's press: its release then finds no window.
    xdotool key --window "$main" alt+F4 2>/dev/null || true
}

# The game's quitting question where no game was played since the program started.
check_no_quitting_question_outside_a_game() {
    said_since_start | grep -q -E '^Time [0-9]+$' && return 0
    ! said_since_start | grep -q -E '^Quitting\? Select one of the following' ||
        report "the game's quitting question was asked where no game was played"
}

# Two or three desktop's closes in one burst with Escapes between them: the quitting
# question opened, left and asked for again as it goes.
desktop_close_burst() {
    local closes=$((2 + RANDOM % 2)) keys=(alt+F4) i
    for ((i = 1; i < closes; i++)); do keys+=(Escape alt+F4); done
    LAST_CLOSE=question
    LAST_CLOSE_AT=$SECONDS
    main_window_focused && LAST_CLOSE=main
    SAID_BEFORE_CLOSE=$(player_said | wc -l)
    CLOSES_SENT=$closes
    echo "desktop-close-burst(${keys[*]})" >>"$KEYS_SENT"
    xdotool key --clearmodifiers "${keys[@]}" 2>/dev/null || true
}

# In a game, the key review of the help menu (F10, H, K), which waits for keys in a loop of
# its own, then a burst of closes in it, and a second one behind it; Control+F1 and Escape
# leave the review and the menus. Elsewhere, a burst of closes.
key_review_close_burst() {
    if ! game_left_without_a_quit_choice || ! main_window_focused; then
        desktop_close_burst
        return
    fi
    echo "key-review(F10 h k)" >>"$KEYS_SENT"
    xdotool key --clearmodifiers F10 h k 2>/dev/null || true
    sleep 1
    check_running
    desktop_close_burst
    sleep 0.8
    check_running
    printf '%s\n' Escape alt+F4 Escape >>"$KEYS_SENT"
    LAST_CLOSE_AT=$SECONDS
    xdotool key --clearmodifiers Escape alt+F4 Escape 2>/dev/null || true
    sleep 1
    check_running
    wait_focus
    printf '%s\n' ctrl+F1 Escape Escape >>"$KEYS_SENT"
    xdotool key --clearmodifiers ctrl+F1 Escape Escape 2>/dev/null || true
}

# A key that may open a window, with COUNT other keys drawn pressed behind it at once,
# before the window manager has given the new window the focus. The keys left out on some
# lines (left_out_on) are not among them: no one knows which line they would reach.
send_with_burst_behind() {
    local opener=$1 count=$2 keys=() key i
    for ((i = 0; i < count; i++)); do
        key=${KEYS[RANDOM % ${#KEYS[@]}]}
        case $key in Return | KP_Enter | space | Right) continue ;; esac
        excluded "$key" || keys+=("$key")
    done
    case $opener in
    *Return | *KP_Enter | *space | *Right)
        [[ " $(left_out_on "$(last_said)") " != *" ${opener##*+} "* ]] || opener=Up
        ;;
    esac
    LAST_CLOSE=""
    printf '%s\n' "$opener" "${keys[@]}" >>"$KEYS_SENT"
    xdotool key --clearmodifiers "$opener" "${keys[@]}" 2>/dev/null || true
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

# Starts the program again after an allowed end, and waits for it to hold the keyboard.
start_again() {
    echo "$1; started again" >&2
    LAST_CLOSE=""
    SAID_AT_START=$(player_said | wc -l)
    player_launch "$VELLUMAR"
    player_until "$PLAYER_WAIT" "the program to hold the focus again" player_has_focus
}

# The options file, and where its speech byte lies: after the format's first byte and the
# account name (its length, then its bytes) of the format that has one.
OPTIONS_VERSION=98
SCREEN_READER=1
options_file() { find "$HOME" -name options.ini -print -quit; }
speech_offset() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -N 2 -v "$1")
    if [ "${bytes[0]:-0}" -eq "$OPTIONS_VERSION" ]; then
        echo $((2 + ${bytes[1]:-0}))
    else
        echo 1
    fi
}

# The speech the options written hold; the screen reader before any are written.
written_speech() {
    local file
    file=$(options_file)
    if [ -z "$file" ]; then
        echo "$SCREEN_READER"
        return
    fi
    od -An -tu1 -j "$(speech_offset "$file")" -N 1 -v "$file" | tr -d ' \n'
}

# When the player has moved the speech away from the screen reader (to the eSpeak NG
# voice, or to none), the harness hears nothing more: the program is ended, the screen
# reader written back, and the program started again. False when the speech is unmoved.
restart_when_speech_left() {
    local speech file
    speech=$(written_speech)
    [ "$speech" != "$SCREEN_READER" ] || return 1
    player_stop_program
    file=$(options_file)
    printf "\\$(printf %03o "$SCREEN_READER")" |
        dd of="$file" bs=1 seek="$(speech_offset "$file")" conv=notrunc status=none
    echo "speech-moved-away-from-the-screen-reader($speech)" >>"$KEYS_SENT"
    start_again "the player moved the speech away from the screen reader ($speech)"
}

# The program ended: through the main menu's Quit (heard just before), or the desktop's
# close of the main window with no question up, it is started again and the run goes on
# from the main menu; otherwise the run fails.
check_running() {
    player_program_running && return 0
    local status=0 why=""
    wait "$PLAYER_PROGRAM_PID" 2>/dev/null || status=$?
    check_sanitizers
    ! game_left_without_a_quit_choice ||
        report "the program ended (exit status $status) in a game that no quit choice ended"
    if [ "$status" -eq 0 ]; then
        [ "$(last_said)" != Quit ] || why="the main menu's Quit"
        [ "$LAST_CLOSE" != main ] || why="the desktop's close of the main window"
    fi
    # A double close may first close a window that may be closed (a question with a Cancel,
    # a list), which answers, and then the main window under it: no question was up any
    # more. A yes/no question that refused the close would have said so last.
    local answered
    answered=$(player_said | tail -n "+$((SAID_BEFORE_CLOSE + 1))" | tail -n 1)
    if [ "$LAST_CLOSE" = question ] && [ "$CLOSES_SENT" -ge 2 ] && [ "$status" -eq 0 ] &&
        [ -n "$answered" ] && [ "$answered" != "Answer yes or no" ]; then
        why="the desktop's close of the main window, after a question was cancelled"
        LAST_CLOSE=""
    fi
    [ "$LAST_CLOSE" != question ] ||
        report "the program ended (exit status $status) on the desktop's close with a question up"
    # Outside a game (checked above) a close ends the program, also one the window manager
    # delivered late, to the program started again after the close before it.
    if [ "$status" -eq 0 ] && [ -z "$why" ] &&
        ((SECONDS - LAST_CLOSE_AT <= CLOSE_DELIVERED_WITHIN)); then
        why="a desktop's close delivered late by the window manager"
    fi
    if [ -n "$why" ]; then
        [ "$why" = "the main menu's Quit" ] ||
            why="$why, on \"$(player_said | head -n "$SAID_BEFORE_CLOSE" | tail -n 1)\","
        start_again "$why ended the program"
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
    # The Escapes close the options, which write the speech chosen.
    ! restart_when_speech_left || return 0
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
    ! restart_when_speech_left || return 0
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
    toolbox) toolbox_menu ;;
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
    check_running
    wait_focus
    roll=$((RANDOM % 40))
    if ((roll == 0)); then
        # One in forty is the desktop's close.
        desktop_close
        sent=$((sent + 1))
    elif ((roll == 3)); then
        # One in forty, closes in a burst with Escapes between them, in a game one time in
        # two in the key review.
        if ((RANDOM % 2 == 0)); then desktop_close_burst; else key_review_close_burst; fi
        sent=$((sent + 5))
    elif ((roll == 4)); then
        # One in forty, Alt+F4 sent to the main window as a key.
        desktop_close_as_a_key
        sent=$((sent + 1))
    elif ((roll < 3)); then
        # One in twenty, a key that may open a window with others pressed behind it.
        count=$((3 + RANDOM % 6))
        send_with_burst_behind "$key" "$count"
        sent=$((sent + 1 + count))
    else
        # One in ten keys is a burst, pressed as fast as the keyboard repeats.
        count=1
        ((RANDOM % 10 != 0)) || count=$((3 + RANDOM % 6))
        send "$key" "$count"
        sent=$((sent + count))
    fi
    # A pause as a player's, from nothing to half a second.
    sleep "0.$((RANDOM % 5))"
    check_sanitizers
    check_no_quitting_question_outside_a_game
    if ((SECONDS >= next_probe)); then
        probe
        next_probe=$((SECONDS + RANDOM_KEYS_PROBE))
    fi
done
probe
check_sanitizers
echo "random keys: $sent keys in $seconds s from the $start, seed $seed: no fault found" >&2

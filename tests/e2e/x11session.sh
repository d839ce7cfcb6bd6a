# Shared by the end-to-end tests: a private X display (Xvfb) with a tray host (trayer), a
# session bus, and HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR in a
# temporary folder. Sourced, not run. Every wait is for a condition, never for a guessed time, and the
# scripts look only at the processes they started. Exit code 77 tells ctest the test was skipped.

set -uo pipefail

KORVANE=${1:?usage: $0 KORVANE_PATH [KORVANE_CLI_PATH]}
KORVANE_CLI=${2:-$(dirname "$KORVANE")/korvane-cli}
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korvane-e2e.XXXXXX")
SETTINGS="$E2E_DIR/config/korvane/KRVANE.INI"
STARTED_PIDS=()

skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

fail() {
    echo "FAILED: $*" >&2
    for log in "$E2E_DIR"/*.log; do
        [[ -s $log ]] && { echo "--- $log"; tail -n 20 "$log"; } >&2
    done
    exit 1
}

cleanup() {
    local pid
    for pid in "${STARTED_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${STARTED_PIDS[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$E2E_DIR"
}
trap cleanup EXIT

# wait_until SECONDS COMMAND...: runs the command every 0.1 s until it succeeds; the seconds
# only bound a hang.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.1
    done
}

for tool in Xvfb xdotool xwininfo xdpyinfo trayer; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh)"
done
[[ -x $KORVANE ]] || fail "no program at $KORVANE"

export HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/config" XDG_RUNTIME_DIR="$E2E_DIR/run"
export XDG_CACHE_HOME="$E2E_DIR/cache" XDG_DATA_HOME="$E2E_DIR/data" TMPDIR="$E2E_DIR/tmp"
# The journal of cleans lives under XDG_STATE_HOME: the program's cleans record into the run's
# own folder, never the user's.
export XDG_STATE_HOME="$E2E_DIR/state"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

# start_display: Xvfb on a display number it picks itself (-displayfd). -noreset keeps the
# server up when its last client leaves, so the next program can still connect.
start_display() {
    local number_file="$E2E_DIR/display-number"
    : >"$number_file"
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp \
        3>"$number_file" >"$E2E_DIR/xvfb.log" 2>&1 &
    local pid=$!
    STARTED_PIDS+=("$pid")
    wait_until 20 grep -q '[0-9]' "$number_file" || skip "Xvfb could not start"
    export DISPLAY=":$(tr -dc '0-9' <"$number_file")"
    wait_until 10 xdpyinfo >/dev/null 2>&1 || skip "Xvfb does not answer on $DISPLAY"
}

# start_session_bus: a session bus of this test's own.
start_session_bus() {
    command -v dbus-daemon >/dev/null || return 0
    local address_file="$E2E_DIR/bus-address"
    : >"$address_file"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" \
        >"$E2E_DIR/dbus.log" 2>&1 &
    STARTED_PIDS+=("$!")
    wait_until 10 grep -q . "$address_file" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address_file")
    export DBUS_SESSION_BUS_ADDRESS
}

# start_tray: trayer along the bottom edge, once its panel window exists.
start_tray() {
    trayer --edge bottom --align left --widthtype percent --width 100 \
        >"$E2E_DIR/trayer.log" 2>&1 &
    TRAYER_PID=$!
    STARTED_PIDS+=("$TRAYER_PID")
    wait_until 10 tray_panel >/dev/null || fail "trayer showed no panel"
}

# stop_tray: ends the trayer this script started and waits until its panel is gone.
stop_tray() {
    kill "$TRAYER_PID"
    wait "$TRAYER_PID" 2>/dev/null
    wait_until 10 bash -c '! xwininfo -root -tree | grep -q "(\"panel\" \"trayer\")"'
}

# tray_panel: the window id of trayer's panel.
tray_panel() {
    xwininfo -root -tree 2>/dev/null | awk '/\("panel" "trayer"\)/ { print $1; found = 1; exit }
                                            END { exit !found }'
}

# icon_docked: the program's icon window sits inside trayer's panel.
icon_docked() {
    local panel
    panel=$(tray_panel) || return 1
    xwininfo -tree -id "$panel" 2>/dev/null | grep -q '("korvane" "Korvane")'
}

# icon_window: the window id of the docked icon.
icon_window() {
    xwininfo -tree -id "$(tray_panel)" 2>/dev/null |
        awk '/\("korvane" "Korvane"\)/ { print $1; exit }'
}

# window_shown NAME: a mapped (viewable) window of that exact name exists.
window_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# visible_windows: how many windows of the program are mapped.
visible_windows() {
    xdotool search --onlyvisible --classname korvane 2>/dev/null | wc -l
}

# open_tray_menu: a right click on the docked icon, once the menu is up. The menu answers only
# once the program's start-up is over and its event loop runs.
open_tray_menu() {
    local icon before X Y WIDTH HEIGHT SCREEN WINDOW
    icon=$(icon_window)
    [[ -n $icon ]] || return 1
    before=$(visible_windows)
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    wait_until 10 bash -c "(( \$(xdotool search --onlyvisible --classname korvane | wc -l) > $before ))"
}

# start_korvane: the program in the background; its pid in KORVANE_PID.
start_korvane() {
    "$KORVANE" >>"$E2E_DIR/korvane.log" 2>&1 &
    KORVANE_PID=$!
    STARTED_PIDS+=("$KORVANE_PID")
}

running() {
    kill -0 "$1" 2>/dev/null
}

# ended_within SECONDS PID: waits for the process to end, prints how long it took, and leaves
# its exit status in ENDED_STATUS. The seconds only bound a hang.
ended_within() {
    local started=$EPOCHREALTIME
    wait_until "$1" bash -c "! kill -0 $2 2>/dev/null" || return 1
    wait "$2" 2>/dev/null
    ENDED_STATUS=$?
    awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "ended after %.2f s\n", b - a }'
}

# settings_whole: the settings file exists, reads back, and no half-written copy is left (its
# lock file stays: it is never removed).
settings_whole() {
    [[ -s $SETTINGS ]] || return 1
    [[ $(tail -c 1 "$SETTINGS" | od -An -c | tr -d ' ') == '\n' ]] || return 1
    [[ $("$KORVANE_CLI" --settings "$SETTINGS" config get Main FirstRun) == 0 ]] || return 1
    [[ -z $(find "$(dirname "$SETTINGS")" -maxdepth 1 -type f ! -name KRVANE.INI ! -name KRVANE.INI.lock) ]]
}

later_start_settings() {
    mkdir -p "$(dirname "$SETTINGS")"
    printf '[Main]\nFirstRun=0\n' >"$SETTINGS"
}

# two_hours_ahead COMMAND...: runs the command with its clock two hours ahead (libfaketime), so
# files made by the script are two hours old to it, past the temporary folder's hour. Call
# require_faketime first.
FAKETIME_LIBRARY=
require_faketime() {
    local candidate
    for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [[ -r $candidate ]] && FAKETIME_LIBRARY=$candidate && return 0
    done
    echo "SKIPPED: libfaketime is not installed (scripts/install-deps.sh installs it)"
    exit 77
}
two_hours_ahead() {
    # A program built with AddressSanitizer refuses a library preloaded before its runtime
    # unless told that the order is meant (as tests/support/PinnedClock does for the unit tests).
    local sanitizer=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
    ASAN_OPTIONS=$sanitizer LD_PRELOAD=$FAKETIME_LIBRARY FAKETIME=+2h \
        FAKETIME_DONT_FAKE_MONOTONIC=1 "$@"
}

#!/usr/bin/env bash
# The real program under Xvfb with a tray host: a later start shows only the docked icon, a
# second start brings up the first one's window and ends, a first start shows the window and
# the help and records it, without a tray the window stands in (after a short wait for one)
# until one appears (the program hears of it from the X server) and then steps back, and on a
# StatusNotifierItem tray, there from the start or appearing later, the icon registers and an
# activation of the icon opens the window.
source "$(dirname "$0")/x11session.sh"

start_display
start_session_bus
start_tray

echo "later start: the icon docks, no window is shown"
later_start_settings
start_korvane
wait_until 15 icon_docked || fail "the icon did not dock in the tray"
# The menu opens once the start-up is over: by then a window would have been shown.
open_tray_menu || fail "the tray menu did not open"
window_shown "Vantrel Korvane" && fail "a later start showed the main window"
xdotool key Escape
running "$KORVANE_PID" || fail "the program ended on its own"

echo "second start: the first program shows its window, the second ends"
timeout 20 "$KORVANE" >>"$E2E_DIR/second.log" 2>&1 || fail "the second start did not end cleanly"
wait_until 10 window_shown "Vantrel Korvane" || fail "the running program did not show its window"
running "$KORVANE_PID" || fail "the first program ended"

kill -TERM "$KORVANE_PID"
ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"

echo "first start: the window and the help topic are shown, FirstRun is written"
rm -rf "$XDG_CONFIG_HOME/korvane"
start_korvane
wait_until 15 window_shown "Vantrel Korvane" || fail "the first start showed no window"
wait_until 10 window_shown "Korvane Help" || fail "the first start showed no help"
wait_until 15 icon_docked || fail "the icon did not dock on the first start"
[[ $("$KORVANE_CLI" --settings "$SETTINGS" config get Main FirstRun) == 0 ]] ||
    fail "the first start did not write FirstRun=0"
kill -TERM "$KORVANE_PID"
ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"

echo "no tray: the window stands in, and the icon docks once a tray appears"
stop_tray
start_korvane
wait_until 20 window_shown "Vantrel Korvane" || fail "without a tray the window was not shown"
start_tray
wait_until 15 icon_docked || fail "the icon did not dock when the tray appeared"
wait_until 10 bash -c '! xdotool search --onlyvisible --name "^Vantrel Korvane$" >/dev/null' ||
    fail "the window stayed shown once the tray appeared"
kill -TERM "$KORVANE_PID"
ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"

# start_watcher: the stand-in StatusNotifierItem host, fed commands through fd 5.
start_watcher() {
    rm -f "$E2E_DIR/watcher.in"
    mkfifo "$E2E_DIR/watcher.in"
    "$watcher" <"$E2E_DIR/watcher.in" >"$E2E_DIR/watcher.log" 2>&1 &
    WATCHER_PID=$!
    STARTED_PIDS+=("$WATCHER_PID")
    exec 5>"$E2E_DIR/watcher.in"
    wait_until 10 grep -q '^ready$' "$E2E_DIR/watcher.log" || fail "the stand-in tray did not start"
}

stop_watcher() {
    exec 5>&-
    kill "$WATCHER_PID"
    wait "$WATCHER_PID" 2>/dev/null
}

watcher=${KORVANE_SNI_WATCHER:-}
if [[ -x $watcher && -n ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
    stop_tray

    echo "StatusNotifierItem tray: an activation of the icon opens the window"
    start_watcher
    start_korvane
    wait_until 15 grep -q '^registered ' "$E2E_DIR/watcher.log" ||
        fail "the icon did not register with the StatusNotifierItem tray"
    echo ping >&5
    wait_until 15 grep -q '^pong Korvane$' "$E2E_DIR/watcher.log" || fail "the icon did not answer"
    window_shown "Vantrel Korvane" && fail "with a StatusNotifierItem tray the window was shown"
    echo activate >&5
    wait_until 15 window_shown "Vantrel Korvane" || fail "an activation did not open the window"
    kill -TERM "$KORVANE_PID"
    ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"
    stop_watcher

    echo "StatusNotifierItem tray appearing later: the icon registers, the window steps back"
    start_korvane
    wait_until 20 window_shown "Vantrel Korvane" || fail "without a tray the window was not shown"
    start_watcher
    wait_until 15 grep -q '^registered ' "$E2E_DIR/watcher.log" ||
        fail "the icon did not register with the tray that appeared later"
    wait_until 10 bash -c '! xdotool search --onlyvisible --name "^Vantrel Korvane$" >/dev/null' ||
        fail "the window stayed shown once the StatusNotifierItem tray appeared"
    running "$KORVANE_PID" || fail "the program ended when the tray appeared"
    echo activate >&5
    wait_until 15 window_shown "Vantrel Korvane" || fail "an activation did not open the window"
    kill -TERM "$KORVANE_PID"
    ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"
    stop_watcher
else
    echo "(no session bus or stand-in tray: the StatusNotifierItem cases are left out)"
fi

echo "PASSED"

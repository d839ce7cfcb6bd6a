#!/usr/bin/env bash
# The real program under Xvfb with a tray host: the first start adds the program to the
# session's autostart entries; an entry the user turned off or removed is never written again,
# neither by a later start nor by another first start.
source "$(dirname "$0")/x11session.sh"

ENTRY="$XDG_CONFIG_HOME/autostart/example.vantrel.Korvane.desktop"

# stop_korvane: SIGTERM, and the program must end.
stop_korvane() {
    kill -TERM "$KORVANE_PID"
    ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"
}

start_display
start_session_bus
start_tray

echo "first start: the autostart entry is written and starts this program"
start_korvane
wait_until 15 window_shown "Vantrel Korvane" || fail "the first start showed no window"
wait_until 10 test -s "$ENTRY" || fail "the first start wrote no autostart entry"
grep -qxF "Exec=$KORVANE" "$ENTRY" || fail "the entry does not start $KORVANE: $(cat "$ENTRY")"
grep -qxF "TryExec=$KORVANE" "$ENTRY" || fail "the entry does not name $KORVANE for TryExec: $(cat "$ENTRY")"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$ENTRY" || fail "the autostart entry is not a valid desktop entry"
fi
stop_korvane

echo "turned off by the user: a later start leaves the entry as it is"
printf 'Hidden=true\n' >>"$ENTRY"
cp "$ENTRY" "$E2E_DIR/turned-off"
start_korvane
wait_until 15 icon_docked || fail "the icon did not dock"
# Once the program has ended, its start-up (which writes the entry or not) is surely over.
stop_korvane
cmp -s "$ENTRY" "$E2E_DIR/turned-off" || fail "a later start rewrote the entry"

echo "turned off, then another first start: the entry still stays as it is"
rm -rf "$XDG_CONFIG_HOME/korvane"
start_korvane
wait_until 15 window_shown "Vantrel Korvane" || fail "the first start showed no window"
wait_until 10 settings_whole || fail "the first start did not record itself"
stop_korvane
cmp -s "$ENTRY" "$E2E_DIR/turned-off" || fail "a first start replaced the turned-off entry"

echo "removed by the user: a later start does not bring it back"
rm "$ENTRY"
start_korvane
wait_until 15 icon_docked || fail "the icon did not dock"
stop_korvane
[[ ! -e $ENTRY ]] || fail "a later start wrote the removed entry again"

echo "PASSED"

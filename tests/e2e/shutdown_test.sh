#!/usr/bin/env bash
# The real program under Xvfb with a tray host ends with status 0, its settings file written
# and whole, on SIGTERM (also while a start-up message box is open) and on "&Exit" from the
# tray menu; its icon leaves the tray.
source "$(dirname "$0")/x11session.sh"

start_display
start_session_bus
start_tray
later_start_settings

# The program saves and ends at once on SIGTERM; the 10 s bound only catches a hang, and the
# time taken is printed.
echo "SIGTERM ends the program and leaves the settings file whole"
start_korvane
wait_until 15 icon_docked || fail "the icon did not dock in the tray"
open_tray_menu || fail "the tray menu did not open"
kill -TERM "$KORVANE_PID"
ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"
((ENDED_STATUS == 0)) || fail "the program ended with status $ENDED_STATUS on SIGTERM"
settings_whole || fail "the settings file is not whole after SIGTERM"
icon_docked && fail "the icon stayed in the tray"

echo "SIGTERM while a start-up message box is open saves and ends with status 0"
printf '[Main]\nFirstRun=0\n[Schedule]\nMinuteInterval=x\n' >"$SETTINGS"
start_korvane
wait_until 15 window_shown "Korvane" || fail "the start-up message box was not shown"
kill -TERM "$KORVANE_PID"
ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM with the box open"
((ENDED_STATUS == 0)) || fail "the program ended with status $ENDED_STATUS with the box open"
settings_whole || fail "the settings file is not whole after SIGTERM with the box open"
grep -q '^MinuteInterval=30$' "$SETTINGS" || fail "the loaded settings were not saved"

echo "\"&Exit\" in the tray menu ends the program"
later_start_settings
start_korvane
wait_until 15 icon_docked || fail "the icon did not dock in the tray"
open_tray_menu || fail "the tray menu did not open"
xdotool key e
ended_within 10 "$KORVANE_PID" || fail "\"&Exit\" did not end the program"
((ENDED_STATUS == 0)) || fail "the program ended with status $ENDED_STATUS on \"&Exit\""
settings_whole || fail "the settings file is not whole after \"&Exit\""
icon_docked && fail "the icon stayed in the tray"

echo "PASSED"

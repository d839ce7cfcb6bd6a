#!/usr/bin/env bash
# The real programs under Xvfb with a tray host: while the window program runs, korvane-cli
# tick leaves the schedule to it and touches nothing; once it has ended, a due tick runs the
# timed scan and its clean, and the next tick, not due, does nothing. The ticks' clock runs two
# hours ahead, so the temporary folder's hour does not leave the files the script makes.
source "$(dirname "$0")/x11session.sh"
require_faketime

tree=$E2E_DIR/tree
mkdir -p "$tree/sub dir" "$(dirname "$SETTINGS")"
head -c 3000 /dev/zero >"$tree/a.tmp"
head -c 600 /dev/zero >"$tree/sub dir/b c.log"

# The monthly kind counts from LastScan alone: with one long past, the next scan has come.
# Timed scans are off while the window runs, so that it does not run the scan itself.
cat >"$SETTINGS" <<INI
[Main]
FirstRun=0

[Schedule]
LastScan=1/1/2000
AutoScan=0
OptionChecked=5
MonthInterval=1
MonthParameter=1

[Settings]
AutoErase=1
DeleteOption=1

[Scan]
Check1=1
Check2=0
Check3=0

[Locations]
Temp=$tree
INI
export LC_ALL=C

start_display
start_session_bus
start_tray

echo "window program running: the tick does nothing and says so"
start_korvane
wait_until 15 icon_docked || fail "the icon did not dock"
two_hours_ahead "$KORVANE_CLI" tick 2>"$E2E_DIR/tick.log" ||
    fail "the tick failed: $(cat "$E2E_DIR/tick.log")"
grep -q "the window program keeps the schedule" "$E2E_DIR/tick.log" ||
    fail "the tick did not leave the schedule to the window: $(cat "$E2E_DIR/tick.log")"
[[ -e $tree/a.tmp ]] || fail "the tick cleaned while the window program runs"
kill -TERM "$KORVANE_PID"
ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"

echo "window program ended: a due tick scans and cleans"
"$KORVANE_CLI" config set Schedule AutoScan 1 || fail "config set"
two_hours_ahead "$KORVANE_CLI" tick 2>"$E2E_DIR/tick.log" ||
    fail "the tick failed: $(cat "$E2E_DIR/tick.log")"
grep -q "clean: Space Cleaned: 4k" "$E2E_DIR/tick.log" || fail "no clean: $(cat "$E2E_DIR/tick.log")"
[[ ! -e $tree/a.tmp && ! -e "$tree/sub dir/b c.log" ]] || fail "the tick left found files"
[[ $("$KORVANE_CLI" config get Schedule LastScan) != 1/1/2000 ]] || fail "LastScan not written"

echo "not due: the next tick does nothing, quietly"
head -c 10 /dev/zero >"$tree/c.tmp"
two_hours_ahead "$KORVANE_CLI" tick 2>"$E2E_DIR/tick.log" || fail "the tick failed"
[[ ! -s $E2E_DIR/tick.log && -e $tree/c.tmp ]] || fail "a tick that was not due did something"

echo "PASSED"

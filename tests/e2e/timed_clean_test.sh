#!/usr/bin/env bash
# The real program under Xvfb with a tray host, a settings file whose Temp location points at a
# temporary tree and a schedule already due. The timed scan must run and, with the automatic
# clean and the Trash chosen, every file of the tree must end up in the Trash of a temporary
# home, but for a kept folder's and one changed within the last hour, which the keep rules
# leave. The program's clock runs two hours ahead (libfaketime), so the tree's files are two
# hours old to it, and the fresh one is made with a modification time 90 minutes ahead.
source "$(dirname "$0")/x11session.sh"
require_faketime

start_display
start_session_bus
start_tray
export LC_ALL=C

# The tree the timed scan empties, with a name a shell would split.
tree=$E2E_DIR/tree
mkdir -p "$tree/sub dir"
head -c 3000 /dev/zero >"$tree/a.tmp"
head -c 600 /dev/zero >"$tree/sub dir/b c.log"
head -c 10 /dev/zero >"$tree/.hidden"
mkdir -p "$tree/kept dir"
head -c 10 /dev/zero >"$tree/kept dir/k.tmp"
head -c 10 /dev/zero >"$tree/fresh.tmp"
touch -m -d '+90 minutes' "$tree/fresh.tmp"

# Monthly, the last scan long past: the monthly kind counts from LastScan alone and never moves a
# missed scan on to the present, so the scan is due at the first tick whatever the clock says.
last_scan='1/1/2000 9:00 AM'
mkdir -p "$(dirname "$SETTINGS")"
cat >"$SETTINGS" <<INI
[Main]
FirstRun=0

[Schedule]
LastScan=$last_scan
AutoScan=1
CheckHDSpace=0
OptionChecked=5
MonthInterval=1
MonthParameter=1

[Settings]
AutoErase=1
DeleteOption=2

[Scan]
Check1=1
Check2=0
Check3=0

[Locations]
Temp=$tree

[Keep]
Paths=$tree/kept dir/,
INI

two_hours_ahead start_korvane

# The first tick of the schedule timer starts the timed scan; the wait is for the tree to empty,
# its bound only a guard against a hang.
tree_empty() {
    running "$KORVANE_PID" || fail "the program ended early"
    [[ ! -e $tree/a.tmp && ! -e "$tree/sub dir/b c.log" && ! -e $tree/.hidden ]]
}
wait_until 120 tree_empty || fail "the timed scan did not clean the tree"
[[ -f "$tree/kept dir/k.tmp" ]] || fail "the kept folder's file was cleaned"
[[ -f "$tree/fresh.tmp" ]] || fail "the file changed within the last hour was cleaned"
trash=$XDG_DATA_HOME/Trash
for name in a.tmp "b c.log" .hidden; do
    [[ -f "$trash/files/$name" ]] || fail "$name is not in the Trash"
    [[ -f "$trash/info/$name.trashinfo" ]] || fail "$name has no trash info"
done
if command -v trash-list >/dev/null 2>&1; then
    listed=$(trash-list 2>/dev/null)
    for name in a.tmp "b c.log" .hidden; do
        grep -qF "$name" <<<"$listed" || fail "trash-list does not show $name"
    done
fi

# The scan was recorded as a minute text, and the program goes on.
settings=$(cat "$SETTINGS")
grep -q '^LastScan=' <<<"$settings" || fail "no LastScan"
grep -q "^LastScan=$last_scan\$" <<<"$settings" && fail "LastScan was not rewritten"
grep -Eq '^LastScan=[0-9]+/[0-9]+/[0-9]+ [0-9]+:[0-9]+ (AM|PM|am|pm)$' <<<"$settings" ||
    fail "LastScan is not a minute text: $(grep '^LastScan=' <<<"$settings")"
running "$KORVANE_PID" || fail "the program ended after the timed scan"

kill -TERM "$KORVANE_PID"
ended_within 10 "$KORVANE_PID" || fail "the program did not end on SIGTERM"
echo "PASSED: the timed scan cleaned the tree into the Trash and left what the keep rules keep"

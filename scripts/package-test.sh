#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a scratch root and checks what it
# installs, from there: the programs run, the help is found, the desktop entry, the metainfo,
# the man pages and the systemd user units are valid, and lintian finds no errors.
# Usage: scripts/package-test.sh [BUILD_DIR]   (default build/test, configured for /usr)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}

fail() {
    echo "package-test: FAILED: $*" >&2
    exit 1
}

# A package installs under /usr; the paths inside the units are set when configuring.
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build"
rm -f "$build"/korvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/korvane_*.deb)
echo "package-test: built $deb"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-package.XXXXXX")
pid=
xvfb=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"

echo "package-test: control fields"
fields=$(dpkg-deb -f "$deb" Package Version Section Depends)
grep -qx 'Package: korvane' <<<"$fields" || fail "package name: $fields"
grep -q '^Version: [0-9]' <<<"$fields" || fail "no version: $fields"
grep -qx 'Section: utils' <<<"$fields" || fail "section: $fields"
grep -q '^Depends: .*libqt6widgets6' <<<"$fields" || fail "dependencies not worked out: $fields"

echo "package-test: the installed programs"
version=$(dpkg-deb -f "$deb" Version)
"$root/usr/bin/korvane-cli" --help | grep -q '^Usage: korvane-cli' || fail "korvane-cli --help"
[[ $("$root/usr/bin/korvane-cli" --version) == "korvane-cli $version" ]] ||
    fail "korvane-cli --version does not say korvane-cli $version"
[[ -x $root/usr/bin/korvane && ! -e $root/usr/bin/krvane.html ]] || fail "bin/ holds $(ls "$root/usr/bin")"

echo "package-test: the installed window program finds its help and writes its autostart entry"
home=$scratch/home
mkdir -p "$home/run" && chmod 700 "$home/run"
# On a display of its own, as on a desktop without a notification area.
exec {display_pipe}<> <(:)
Xvfb -displayfd "$display_pipe" -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 -u "$display_pipe" display || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
DISPLAY=:$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
    XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache QT_QPA_PLATFORM=xcb \
    "$root/usr/bin/korvane" >"$scratch/korvane.log" 2>&1 &
pid=$!
for _ in $(seq 150); do
    [[ -s $home/config/autostart/example.vantrel.Korvane.desktop ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null
wait "$pid" || true
pid=
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=
[[ -s $home/config/autostart/example.vantrel.Korvane.desktop ]] ||
    fail "the first start wrote no autostart entry: $(cat "$scratch/korvane.log")"
grep -q "could not be found" "$scratch/korvane.log" &&
    fail "the installed program did not find its help: $(cat "$scratch/korvane.log")"
[[ -s $root/usr/share/korvane/krvane.html ]] || fail "no help in share/korvane"

echo "package-test: desktop entry, metainfo, icons"
desktop-file-validate "$root/usr/share/applications/example.vantrel.Korvane.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.vantrel.Korvane.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    [[ -s $root/usr/share/icons/hicolor/${size}x$size/apps/example.vantrel.Korvane.png ]] ||
        fail "no ${size}x$size icon"
done
[[ -s $root/usr/share/icons/hicolor/scalable/apps/example.vantrel.Korvane.svg ]] || fail "no SVG icon"

echo "package-test: man pages and completion"
for page in korvane korvane-cli; do
    file=$root/usr/share/man/man1/$page.1.gz
    [[ -s $file ]] || fail "no man page $page(1)"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$page(1): $warnings"
done
completion=$root/usr/share/bash-completion/completions/korvane-cli
completed=$(bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" &&
    COMP_WORDS=(korvane-cli --settings x.ini t) && COMP_CWORD=3 && COMP_LINE="${COMP_WORDS[*]}" &&
    COMP_POINT=${#COMP_LINE} && _korvane_cli korvane-cli t x.ini && echo "${COMPREPLY[*]}"' \
    _ "$completion") || fail "the completion does not load"
[[ $completed == tick ]] || fail "the completion offers '$completed' for 'korvane-cli ... t'"

echo "package-test: systemd user units"
units=$root/usr/lib/systemd/user
grep -qx 'ExecStart=/usr/bin/korvane-cli tick' "$units/korvane-tick.service" ||
    fail "the service does not run /usr/bin/korvane-cli tick"
if systemd-analyze --version >/dev/null 2>&1; then
    # As user units, from a copy whose ExecStart names the packaged program inside the scratch
    # root (verify checks that it is executable); the units are otherwise as packaged.
    checked=$scratch/units
    mkdir -p "$checked" "$scratch/runtime" && chmod 700 "$scratch/runtime"
    sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$units/korvane-tick.service" \
        >"$checked/korvane-tick.service"
    cp "$units/korvane-tick.timer" "$checked/"
    XDG_RUNTIME_DIR=$scratch/runtime systemd-analyze verify --user --man=no \
        "$checked/korvane-tick.service" "$checked/korvane-tick.timer" 2>&1 | tee "$scratch/verify.log"
    [[ ! -s $scratch/verify.log ]] || fail "systemd-analyze verify reported the above"
else
    echo "package-test: systemd-analyze is not installed; units not verified"
fi

echo "package-test: lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

echo "package-test: PASSED"

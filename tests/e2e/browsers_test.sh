#!/usr/bin/env bash
# The cache and cookie boxes against real browsers (Debian's chromium and firefox-esr, headless)
# in a throwaway home, fed by a local web server that sets a cookie and serves cacheable files:
# a clean in delete and in Trash mode takes the cookies and the cache and changes no other file
# of a profile; the browsers start again, send no cookie and fill their caches anew; and while a
# browser runs, its open cookie database and the files that go with it stay, whole.
source "$(dirname "$0")/x11session.sh"

for tool in chromium firefox sqlite3 python3 sha256sum; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done
export LC_ALL=C

www=$E2E_DIR/www
mkdir -p "$www" "$(dirname "$SETTINGS")"
cat >"$E2E_DIR/server.py" <<'PY'
import http.server, sys
log = open(sys.argv[1], "a", buffering=1)
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        agent = "firefox" if "Firefox" in self.headers.get("User-Agent", "") else "chromium"
        if self.path == "/":
            log.write("%s cookie=%s\n" % (agent, self.headers.get("Cookie", "")))
            body = b'<html><body><img src="/pic.png"><script src="/app.js"></script>hi</body></html>'
            kind = "text/html"
        else:
            body, kind = b"x" * 20000, "application/octet-stream"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        # The page is asked for at every visit, with the cookie; what it uses is cached.
        self.send_header("Cache-Control", "no-store" if self.path == "/" else "public, max-age=86400")
        if self.path == "/":
            self.send_header("Set-Cookie", "visit=1; Max-Age=86400; Path=/")
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
python3 "$E2E_DIR/server.py" "$E2E_DIR/requests.log" "$E2E_DIR/port" &
STARTED_PIDS+=($!)
wait_until 20 test -s "$E2E_DIR/port" || fail "the web server did not start"
url="http://127.0.0.1:$(cat "$E2E_DIR/port")/"

chromium_data=$XDG_CONFIG_HOME/chromium
chromium_flags=(--headless=new --no-sandbox --disable-dev-shm-usage --no-first-run
    --user-data-dir="$chromium_data")

# page_requests BROWSER: how many times the browser has asked for the page.
page_requests() { grep -c "^$1 " "$E2E_DIR/requests.log" || true; }

# profiles_free: no process has a file of a browser's profile or cache open.
profiles_free() {
    [[ -z $(find /proc/[0-9]*/fd \( -lname "$XDG_CONFIG_HOME/*" -o -lname "$XDG_CACHE_HOME/*" \
        -o -lname "$HOME/*" \) -print -quit 2>/dev/null) ]]
}

# visit BROWSER: loads the page once and ends. What counts is that the page was asked for and
# that the browser, helpers and all, has let go of its files; its exit status says only how its
# shutdown went, which a loaded machine can upset after the page was served. The time limits
# only bound a hang.
visit() {
    local before status
    before=$(page_requests "$1")
    case $1 in
        chromium) timeout 300 chromium "${chromium_flags[@]}" --dump-dom "$url" \
            >"$E2E_DIR/chromium.out" 2>>"$E2E_DIR/chromium.log" ;;
        firefox) timeout 300 firefox --headless --screenshot "$E2E_DIR/shot.png" "$url" \
            >>"$E2E_DIR/firefox.log" 2>&1 ;;
    esac
    status=$?
    ((status != 124)) || fail "$1 did not end within 300 s"
    (($(page_requests "$1") > before)) || fail "$1 did not ask for the page (exit status $status)"
    ((status == 0)) || echo "$1 ended with status $status after loading the page" >&2
    wait_until 300 profiles_free || fail "a process of $1 still holds its files"
}

# last_cookie BROWSER: the Cookie header of the browser's last request for the page.
last_cookie() { grep "^$1 " "$E2E_DIR/requests.log" | tail -n 1 | sed 's/^[a-z]* cookie=//'; }

firefox_profile() {
    local ini
    for ini in "$HOME/.mozilla/firefox/profiles.ini" "$XDG_CONFIG_HOME/mozilla/firefox/profiles.ini"; do
        [[ -f $ini ]] || continue
        local path
        path=$(awk -F= '/^\[Install/{found=1} found && /^Default=/{print $2; exit}' "$ini")
        [[ -n $path ]] && { echo "$(dirname "$ini")/$path"; return; }
    done
}

# The files of both profiles that no box may touch, with their hashes.
others() {
    local folders=()
    for folder in config/chromium config/mozilla cache/chromium cache/mozilla home/.mozilla; do
        [[ -d $E2E_DIR/$folder ]] && folders+=("$folder")
    done
    (cd "$E2E_DIR" && find "${folders[@]}" -type f \
        ! -name 'Cookies' ! -name 'Cookies-journal' ! -name 'cookies.sqlite*' \
        ! -path '*/Cache/*' ! -path '*/Code Cache/*' ! -path '*/GPUCache/*' \
        ! -path '*/DawnGraphiteCache/*' ! -path '*/DawnWebGPUCache/*' \
        ! -path '*/Shared Dictionary/cache/*' ! -path '*/GPUPersistentCache/*' \
        ! -path '*/cache2/*' ! -path '*/startupCache/*' -print0 | sort -z | xargs -0 sha256sum)
}

files_in() { find "$@" -type f 2>/dev/null | wc -l; }

clean_boxes() {
    "$KORVANE_CLI" --settings "$SETTINGS" config set Settings DeleteOption "$1" >/dev/null ||
        fail "cannot set DeleteOption"
    "$KORVANE_CLI" --settings "$SETTINGS" clean >"$E2E_DIR/clean.out" 2>"$E2E_DIR/clean.log"
}

cat >"$SETTINGS" <<INI
[Settings]
Drives=
DeleteOption=1
[Scan]
ScanFor=
Check1=0
Check2=1
Check3=1
INI

# A first visit sets the cookie and fills the caches; a second shows the cookie is kept.
for browser in chromium firefox; do
    visit $browser
    visit $browser
    [[ $(last_cookie $browser) == visit=1 ]] || fail "$browser did not keep its cookie"
done
profile=$(firefox_profile)
[[ -n $profile && -f $profile/cookies.sqlite ]] || fail "no Firefox profile with cookies"
[[ -f $chromium_data/Default/Cookies ]] || fail "no Chromium cookie database"
(($(files_in "$XDG_CACHE_HOME/chromium/Default/Cache") > 0)) || fail "Chromium cached nothing"
(($(files_in "$XDG_CACHE_HOME/mozilla/firefox") > 0)) || fail "Firefox cached nothing"

for option in 1 2; do
    before=$(others)
    clean_boxes $option || fail "the clean in mode $option failed: $(cat "$E2E_DIR/clean.log")"
    after=$(others)
    [[ $after == "$before" ]] ||
        fail "mode $option changed files that are neither cache nor cookies:
$(diff <(echo "$before") <(echo "$after"))"
    [[ ! -e $chromium_data/Default/Cookies && ! -e $profile/cookies.sqlite ]] ||
        fail "mode $option left a cookie database"
    (($(files_in "$XDG_CACHE_HOME/chromium/Default/Cache") == 0)) ||
        fail "mode $option left Chromium's cache"
    ((0 == $(find "$XDG_CACHE_HOME/mozilla/firefox" -path '*/cache2/*' -type f | wc -l))) ||
        fail "mode $option left Firefox's cache"
    if ((option == 2)); then
        (($(files_in "$XDG_DATA_HOME/Trash/files") > 0)) || fail "nothing reached the Trash"
    fi
    for browser in chromium firefox; do
        visit $browser
        [[ -z $(last_cookie $browser) ]] || fail "$browser still sent a cookie after mode $option"
    done
    (($(files_in "$XDG_CACHE_HOME/chromium/Default/Cache") > 0)) || fail "Chromium's cache was not rebuilt"
    ((0 < $(find "$XDG_CACHE_HOME/mozilla/firefox" -path '*/cache2/*' -type f | wc -l))) ||
        fail "Firefox's cache was not rebuilt"
done

# A running browser's open databases stay, with the files that go with them, and stay whole.
# holds PATH: whether a process has the file open (only the browsers started here can reach
# this home).
holds() { [[ -n $(find /proc/[0-9]*/fd -lname "$1" -print -quit 2>/dev/null) ]]; }
chromium "${chromium_flags[@]}" --remote-debugging-port=0 "$url" >>"$E2E_DIR/chromium.log" 2>&1 &
STARTED_PIDS+=($!)
chromium_pid=$!
wait_until 300 holds "$chromium_data/Default/Cookies" ||
    fail "Chromium did not open its cookie database"
firefox --headless "$url" >>"$E2E_DIR/firefox.log" 2>&1 &
STARTED_PIDS+=($!)
firefox_pid=$!
wait_until 300 holds "$profile/cookies.sqlite" || fail "Firefox did not open its cookie database"
companions=$(cd "$E2E_DIR" && find config -name 'Cookies-journal' -o -name 'cookies.sqlite-*' | sort)
clean_boxes 1
grep -q "In use" "$E2E_DIR/clean.log" || fail "the open databases were not reported in use"
[[ -f $chromium_data/Default/Cookies && -f $profile/cookies.sqlite ]] ||
    fail "a running browser's cookie database was taken"
for companion in $companions; do
    [[ -e $E2E_DIR/$companion ]] || fail "$companion went while its database was in use"
done
kill "$chromium_pid" "$firefox_pid"
wait "$chromium_pid" "$firefox_pid" 2>/dev/null
released() { ! holds "$1"; }
for database in "$chromium_data/Default/Cookies" "$profile/cookies.sqlite"; do
    # The browsers' helper processes end after their parent.
    wait_until 300 released "$database" || fail "$database is still open after its browser ended"
    check=$(sqlite3 "$database" 'PRAGMA integrity_check' 2>&1)
    [[ $check == ok ]] || fail "$database is damaged: $check"
done
echo "PASSED"

#!/usr/bin/env bash
# The scan benchmark: korvane-cli scanning a generated tree against bfs, GNU find and fd, for 1,
# 5, 20 and 200 patterns, in the C locale and in a UTF-8 one, with a warm cache and (as root)
# a cold one. Every repetition runs the commands in the other order than the one before. For
# every pattern set and locale the files each tool finds are compared with korvane-cli's rows,
# and any difference fails the benchmark. Prints the median times, the ratios against the
# goals and korvane-cli's peak memory per held row. The ratios between pattern sets come from a
# block that times korvane-cli with 5 and 200 patterns and fd with 200 side by side; a last
# block times the five-pattern scan with and without a keep list of 200 entries that keeps
# nothing of the tree (the rows are compared), side by side.
#
# Usage: run_scan_bench.sh BUILD_DIR [WORK_DIR] [WARM_REPETITIONS] [COLD_REPETITIONS]
# BUILD_DIR holds src/korvane-cli and bench/scan/korvane-bench-tree (configure with
# -DKORVANE_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release). The tree is built in WORK_DIR/tree
# when missing and left there; remove it afterwards. Defaults: 5 warm and 3 cold repetitions.
# Needs bfs, fd-find (fdfind), findutils, time and the C.UTF-8 locale:
#   apt-get install bfs fd-find findutils time
# The cold-cache runs drop the page cache before every command (sync, then 3 into
# /proc/sys/vm/drop_caches), which needs root and a writable /proc/sys; without them that part
# says so and is skipped. Dropping the caches slows everything else running on the machine.
set -euo pipefail

build=${1:?usage: run_scan_bench.sh BUILD_DIR [WORK_DIR] [WARM_REPETITIONS] [COLD_REPETITIONS]}
work=${2:-${TMPDIR:-/tmp}/korvane-scan-bench}
warm_repetitions=${3:-5}
cold_repetitions=${4:-3}
cli=$build/src/korvane-cli
generator=$build/bench/scan/korvane-bench-tree
tree=$work/tree
utf8_locale=C.UTF-8

for tool in bfs fdfind find; do
    command -v "$tool" >/dev/null || { echo "run_scan_bench.sh: $tool is missing" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "run_scan_bench.sh: /usr/bin/time is missing" >&2; exit 2; }

mkdir -p "$work"
if [[ ! -d $tree ]]; then
    "$generator" "$tree"
fi
settings=$work/none.ini # never created: the scan needs no settings with folders given

# The pattern sets. They never overlap, so every tool lists each file once.
p5=('*.tmp' '*.bak' '*.log' '*.old' '*.chk')
# The tree's folder words (GenerateTree.cpp), for keep entries that look like its folders.
words=(alpha Beta cache data Docs img lib misc Old proj src Temp user var)
p20=("${p5[@]}" '~*' '*.~*' '*.$$$' 'f1??.dat' '*.gid' '*.dmp' '*.swp' 'thumbs.db' '*.temp'
    '*.wbk' '*.xlk' '*.syd' '*.prv' 'f2*.ini' '*.fts')
p200=("${p20[@]}")
for ((i = 0; i < 10; ++i)); do p200+=("f10$i?.o"); done
for ((i = 0; i < 170; ++i)); do p200+=("*.e$i"); done
declare -A sets=([1]="*.tmp" [5]="${p5[*]}" [20]="${p20[*]}" [200]="${p200[*]}")
set_sizes=(1 5 20 200)

# The arguments of each tool for the current pattern set.
korvane_args=() find_expr=() fd_regex=''
choose_patterns() {
    local -a patterns
    read -r -a patterns <<<"${sets[$1]}"
    korvane_args=()
    find_expr=()
    local alternatives=()
    for pattern in "${patterns[@]}"; do
        korvane_args+=(--pattern "$pattern")
        find_expr+=(${find_expr[@]:+-o} -iname "$pattern")
        # The wildcards as a regular expression: "*" any run, "?" one character.
        local regex
        regex=$(sed -e 's/[].[\\^$|()+{}]/\\&/g' -e 's/\*/.*/g' -e 's/?/./g' <<<"$pattern")
        alternatives+=("$regex")
    done
    local IFS='|'
    fd_regex="(?i)^(${alternatives[*]})\$"
}

# The commands; each prints the files it finds. korvane-cli prints rows, find and bfs the size
# and path of each file (so they too look at each file found), fd the path.
run_korvane() { "$cli" --settings "$settings" scan "${korvane_args[@]}" "$tree"; }
run_bfs() {
    bfs "$tree" -xdev -type d -name '.*' -prune -o -type f \( "${find_expr[@]}" \) \
        -printf '%s %p\n'
}
run_find() {
    find "$tree" -xdev -type d -name '.*' -prune -o -type f \( "${find_expr[@]}" \) \
        -printf '%s %p\n'
}
run_find_per_pattern() {
    local -a patterns
    read -r -a patterns <<<"${sets[5]}"
    for pattern in "${patterns[@]}"; do
        find "$tree" -xdev -type d -name '.*' -prune -o -type f -iname "$pattern" \
            -printf '%s %p\n'
    done
}
# fd: hidden files and ignore files count, hidden folders are not entered.
fd_common=(--hidden --no-ignore --type f --one-file-system --exclude '.*/')
run_fd() { fdfind "${fd_common[@]}" "$fd_regex" "$tree"; }
run_bfs_in_c() { LC_ALL=C run_bfs; }
run_fd_one_thread() { fdfind --threads 1 "${fd_common[@]}" "$fd_regex" "$tree"; }

# The files found, as sorted NUL-terminated paths.
paths_korvane() { "$cli" --settings "$settings" scan -0 "${korvane_args[@]}" "$tree" | sort -z; }
paths_bfs() {
    bfs "$tree" -xdev -type d -name '.*' -prune -o -type f \( "${find_expr[@]}" \) -print0 |
        sort -z
}
paths_find() {
    find "$tree" -xdev -type d -name '.*' -prune -o -type f \( "${find_expr[@]}" \) -print0 |
        sort -z
}
paths_fd() { fdfind -0 "${fd_common[@]}" "$fd_regex" "$tree" | sort -z; }

# Fails the benchmark when a tool finds other files than korvane-cli.
compare_rows() {
    paths_korvane >"$work/korvane.paths"
    for tool in bfs find fd; do
        "paths_$tool" >"$work/$tool.paths"
        if ! cmp -s "$work/korvane.paths" "$work/$tool.paths"; then
            echo "FAILED: $tool finds other files than korvane-cli for $1 pattern(s)" \
                "in LC_ALL=$LC_ALL ($(tr -cd '\0' <"$work/$tool.paths" | wc -c) against" \
                "$(tr -cd '\0' <"$work/korvane.paths" | wc -c))" >&2
            exit 1
        fi
    done
    tr -cd '\0' <"$work/korvane.paths" | wc -c
}

drop_caches() { sync && echo 3 >/proc/sys/vm/drop_caches; }

# Seconds of one run, output discarded; with "cold", after dropping the caches.
elapsed() {
    local start end
    [[ $1 == cold ]] && drop_caches
    shift
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure MODE REPETITIONS KEY COMMAND...: the median of each command into medians[KEY/COMMAND],
# the order of the commands reversed every other repetition.
declare -A medians
measure() {
    local mode=$1 repetitions=$2 key=$3
    shift 3
    local -a commands=("$@")
    local -A samples=()
    if [[ $mode == warm ]]; then
        for command in "${commands[@]}"; do "$command" >/dev/null; done
    fi
    for ((rep = 0; rep < repetitions; ++rep)); do
        local -a order=()
        if ((rep % 2 == 0)); then
            order=("${commands[@]}")
        else
            for ((i = ${#commands[@]} - 1; i >= 0; --i)); do order+=("${commands[i]}"); done
        fi
        for command in "${order[@]}"; do
            samples[$command]+="$(elapsed "$mode" "$command") "
        done
    done
    for command in "${commands[@]}"; do
        medians[$key/$command]=$(median <<<"${samples[$command]}")
    done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
goal() { # goal LABEL VALUE OPERATOR LIMIT
    local verdict
    verdict=$(awk -v r="$2" -v l="$4" -v op="$3" \
        'BEGIN { ok = (op == "<=") ? r <= l : r >= l; print ok ? "met" : "NOT MET" }')
    printf '  %-58s %6s  (goal %s %s) %s\n' "$1" "$2" "$3" "$4" "$verdict"
}

declare -A label=([run_korvane]='korvane-cli scan' [run_bfs]='bfs, one walk'
    [run_find]='GNU find, one walk' [run_find_per_pattern]='GNU find, one walk per pattern'
    [run_fd]='fd, a thread per core' [run_fd_one_thread]='fd, one thread'
    [run_bfs_in_c]='bfs, one walk (LC_ALL=C)')

printf 'tree: %s; %s warm and %s cold repetitions\n' "$tree" "$warm_repetitions" \
    "$cold_repetitions"
for locale in C "$utf8_locale"; do
    export LC_ALL=$locale
    for size in "${set_sizes[@]}"; do
        choose_patterns "$size"
        rows=$(compare_rows "$size") || exit 1
        commands=(run_korvane run_bfs run_find run_fd run_fd_one_thread)
        [[ $size == 5 ]] && commands+=(run_find_per_pattern)
        measure warm "$warm_repetitions" "$locale/$size" "${commands[@]}"
        printf '\nLC_ALL=%s, %s pattern(s), warm cache, %s rows alike in every tool:\n' \
            "$locale" "$size" "$rows"
        for command in "${commands[@]}"; do
            printf '  %-34s %8s s\n' "${label[$command]}" "${medians[$locale/$size/$command]}"
        done
    done
done
unset LC_ALL

# The goals that compare pattern sets, timed side by side in one block so that the machine's
# drift between blocks does not enter the ratios.
choose_patterns 5
korvane_five=("${korvane_args[@]}")
choose_patterns 200
korvane_two_hundred=("${korvane_args[@]}")
run_korvane_five() { "$cli" --settings "$settings" scan "${korvane_five[@]}" "$tree"; }
run_korvane_two_hundred() { "$cli" --settings "$settings" scan "${korvane_two_hundred[@]}" "$tree"; }
label[run_korvane_five]='korvane-cli scan, 5 patterns'
label[run_korvane_two_hundred]='korvane-cli scan, 200 patterns'
label[run_fd_one_thread]='fd, one thread, 200 patterns'
export LC_ALL=$utf8_locale
side=(run_korvane_five run_korvane_two_hundred run_fd_one_thread)
measure warm $((2 * warm_repetitions)) side "${side[@]}"
unset LC_ALL
printf '\nSide by side, LC_ALL=%s, warm cache:\n' "$utf8_locale"
for command in "${side[@]}"; do
    printf '  %-34s %8s s\n' "${label[$command]}" "${medians[side/$command]}"
done

# The five-pattern scan with a keep list of 200 entries, as a user's list might be: folders in
# the tree's own folders that do not exist (they stay open down the folders whose names begin
# like theirs), folders elsewhere, file-name patterns and folder-name patterns tried in every
# folder, and names. None keeps anything of the tree, so both scans list the same rows.
keep_args=()
for ((i = 0; i < 100; ++i)); do keep_args+=(--keep "$tree/${words[i % 14]}$i-kept"); done
for ((i = 0; i < 40; ++i)); do keep_args+=(--keep "~/Documents/project$i"); done
for ((i = 0; i < 30; ++i)); do keep_args+=(--keep "*.keep$i"); done
for ((i = 0; i < 20; ++i)); do keep_args+=(--keep "*/node_modules$i/*"); done
for ((i = 0; i < 10; ++i)); do keep_args+=(--keep "build$i"); done
run_korvane_keep() { "$cli" --settings "$settings" scan "${korvane_five[@]}" "${keep_args[@]}" "$tree"; }
label[run_korvane_keep]='korvane-cli scan, 5 patterns, 200 kept'
export LC_ALL=$utf8_locale
kept_rows=$(run_korvane_keep | grep -c $'\t' || true)
plain_rows=$(run_korvane_five | grep -c $'\t' || true)
if [[ $kept_rows != "$plain_rows" ]]; then
    echo "FAILED: the keep list kept rows of the tree ($kept_rows against $plain_rows)" >&2
    exit 1
fi
keep_side=(run_korvane_five run_korvane_keep)
measure warm $((2 * warm_repetitions)) keep "${keep_side[@]}"
unset LC_ALL
printf '\nSide by side, LC_ALL=%s, warm cache, %s rows alike:\n' "$utf8_locale" "$plain_rows"
for command in "${keep_side[@]}"; do
    printf '  %-34s %8s s\n' "${label[$command]}" "${medians[keep/$command]}"
done

k() { echo "${medians[$1/run_korvane]}"; }
echo
echo 'Goals (warm):'
goal "korvane-cli ($utf8_locale) / bfs (C), 5 patterns" \
    "$(ratio "$(k $utf8_locale/5)" "${medians[C/5/run_bfs]}")" '<=' 0.55
goal "korvane-cli 200 patterns / 5 patterns, side by side" \
    "$(ratio "${medians[side/run_korvane_two_hundred]}" "${medians[side/run_korvane_five]}")" \
    '<=' 1.2
goal "korvane-cli 5 patterns, 200 kept / none kept, side by side" \
    "$(ratio "${medians[keep/run_korvane_keep]}" "${medians[keep/run_korvane_five]}")" '<=' 1.05
goal "korvane-cli / fd one thread, 200 patterns, side by side" \
    "$(ratio "${medians[side/run_korvane_two_hundred]}" "${medians[side/run_fd_one_thread]}")" \
    '<=' 0.7
goal "korvane-cli / find one walk, 5 patterns ($utf8_locale)" \
    "$(ratio "$(k $utf8_locale/5)" "${medians[$utf8_locale/5/run_find]}")" '<=' 0.6
goal "find one walk per pattern / korvane-cli ($utf8_locale)" \
    "$(ratio "${medians[$utf8_locale/5/run_find_per_pattern]}" "$(k $utf8_locale/5)")" '>=' 5
echo
if [[ $(id -u) -ne 0 ]] || ! (drop_caches) 2>/dev/null; then
    echo 'Cold cache: skipped, the page cache cannot be dropped (needs root and a writable' \
        '/proc/sys/vm/drop_caches).'
else
    choose_patterns 5
    export LC_ALL=$utf8_locale
    commands=(run_korvane run_fd run_bfs_in_c)
    measure cold "$cold_repetitions" cold "${commands[@]}"
    unset LC_ALL
    printf 'Cold cache (dropped before every command), 5 patterns, LC_ALL=%s but for bfs:\n' \
        "$utf8_locale"
    for command in "${commands[@]}"; do
        printf '  %-34s %8s s\n' "${label[$command]}" "${medians[cold/$command]}"
    done
    goal 'korvane-cli / fd, a thread per core' \
        "$(ratio "${medians[cold/run_korvane]}" "${medians[cold/run_fd]}")" '<=' 1.0
    goal 'korvane-cli / bfs (C)' \
        "$(ratio "${medians[cold/run_korvane]}" "${medians[cold/run_bfs_in_c]}")" '<=' 0.7
fi

# Memory: every row held (a first pattern that matches nothing) against no row at all.
choose_patterns 5
peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
held_kb=$(peak_kb "$cli" --settings "$settings" scan --pattern '*.none' "${korvane_args[@]}" "$tree")
none_kb=$(peak_kb "$cli" --settings "$settings" scan --pattern '*.none' "$tree")
rows=$(paths_korvane | tr -cd '\0' | wc -c)
echo
printf 'Memory: %s KB with all %s rows of five patterns held, %s KB with none: %s bytes per held row\n' \
    "$held_kb" "$rows" "$none_kb" "$(((held_kb - none_kb) * 1024 / rows))"
rm -f "$work"/*.paths

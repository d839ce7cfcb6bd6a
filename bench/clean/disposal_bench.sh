#!/usr/bin/env bash
# Times `korvane-cli clean` itself against the tools a user has: find -delete for deletion, mv
# for a move into a folder, gio trash and trash-put (trash-cli) for the Trash, in the home trash
# and in a volume's own trash. After every command it checks that the source folder is empty
# and that every file arrived in the target folder or the Trash (files/ and info/). Prints the
# median of the runs per method, files per second and the ratios to the goals; with
# korvane-bench-open-files given, it also times the in-use look-up while many processes hold
# files open.
#
# korvane-cli's cleans are recorded in the journal of cleans (under HOME); each option also runs
# unrecorded (XDG_STATE_HOME naming a file, so no journal can be had), and the ratio of the two
# is the journal's cost.
#
# Last, it gives korvane-cli clean's peak memory per file for each option.
#
# Usage: [METHODS=REGEX] bench/clean/disposal_bench.sh PATH-TO-korvane-cli [FILES] [RUNS] [PATH-TO-korvane-bench-open-files]
# Needs python3, findutils, coreutils, time, and for the rivals gio (libglib2.0-bin) and
# trash-put (trash-cli): apt-get install python3 time libglib2.0-bin trash-cli
# As root (with mkfs.ext4 and loop devices) the files live on two fresh ext4 volumes backed by
# memory, so that the figures are of the programs and not of a shared disk: one holds HOME and
# the home trash, the other is "a volume" with its own .Trash-$UID. Otherwise the files live
# under $BENCH_DIR (default: $TMPDIR or /tmp), which must not be a memory filesystem (gio
# refuses to trash there), and the volume's trash is not measured.
set -euo pipefail

cli=${1:?usage: disposal_bench.sh PATH-TO-korvane-cli [FILES] [RUNS] [PATH-TO-korvane-bench-open-files]}
files=${2:-20000}
runs=${3:-5}
openbench=${4:-}
uid=$(id -u)
base=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/korvane-disposal-bench.XXXXXX")
mounted=()
holders=()
cleanup() {
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
    for point in "${mounted[@]}"; do umount "$point" 2>/dev/null || true; done
    rm -rf "$base" /dev/shm/korvane-disposal-bench-"$$"-*.img
}
trap cleanup EXIT

# mount_volume NAME: a fresh ext4 volume backed by memory at $base/NAME, or nothing.
mount_volume() {
    local image="/dev/shm/korvane-disposal-bench-$$-$1.img"
    mkdir -p "$base/$1"
    truncate -s 768M "$image"
    mkfs.ext4 -q -F "$image" && mount -o loop "$image" "$base/$1" && mounted+=("$base/$1")
}

home="$base/home"
volume=""
if [ "$uid" -eq 0 ] && command -v mkfs.ext4 >/dev/null && mount_volume home && mount_volume volume; then
    volume="$base/volume"
else
    mkdir -p "$home"
    echo "(not root or no loop devices: the files stay under $base; no volume's trash)" >&2
fi
for option in 1 2 3; do
    printf '[Settings]\nDeleteOption=%s\n' "$option" >"$home/settings-$option.ini"
done

make_files() {
    mkdir -p "$1"
    python3 - "$1" "$files" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(folder, "junk%05d.tmp" % i), "wb") as f:
        f.write(b"x" * 200)
PY
}

now() { date +%s%N; }
count() { find "$1" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }

# time_method NAME ROOT KIND COMMAND...: runs the command over a fresh ROOT/src (with an
# empty ROOT/dst and fresh trashes), records its seconds, and checks where the files went:
# KIND is delete (nowhere), move (ROOT/dst) or trash (the trash of ROOT's volume).
declare -A timings failed
time_method() {
    local name=$1 root=$2 kind=$3
    shift 3
    local src="$root/src" dst="$root/dst" data="$home/data"
    rm -rf "$src" "$dst" "$data" "$root/.Trash-$uid"
    mkdir -p "$dst" "$data"
    make_files "$src"
    # Let the writing and freeing of the previous run settle so it is not charged to this one.
    sync
    sleep 1
    local start end
    start=$(now)
    HOME="$home" XDG_DATA_HOME="$data" SRC="$src" DST="$dst" "$@" >/dev/null 2>"$base/errors.log" || true
    end=$(now)
    local trash="$data/Trash" problem=""
    [ "$root" = "$home" ] || trash="$root/.Trash-$uid"
    if [ "$(count "$src")" -ne 0 ]; then
        problem="left $(count "$src") of $files files behind"
    elif [ "$kind" = move ] && [ "$(count "$dst")" -ne "$files" ]; then
        problem="moved $(count "$dst") of $files files into the folder"
    elif [ "$kind" = trash ] && { [ "$(count "$trash/files")" -ne "$files" ] || [ "$(count "$trash/info")" -ne "$files" ]; }; then
        problem="put $(count "$trash/files") files and $(count "$trash/info") info files of $files into $trash"
    fi
    if [ -n "$problem" ]; then
        echo "$name $problem; its first complaint:" >&2
        head -n 1 "$base/errors.log" >&2
        failed[$name]=1
    fi
    timings[$name]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }') "
}

have() { command -v "$1" >/dev/null 2>&1; }

methods=("korvane delete" "find -delete" "korvane move" "mv" "korvane trash"
    "korvane delete, unrecorded" "korvane move, unrecorded" "korvane trash, unrecorded")
have gio && methods+=("gio trash")
have trash-put && methods+=("trash-put")
if [ -n "$volume" ]; then
    methods+=("korvane trash, volume")
    have gio && methods+=("gio trash, volume")
    have trash-put && methods+=("trash-put, volume")
fi

# METHODS=REGEX times only the methods whose names match (e.g. METHODS=korvane for the journal's
# cost alone, with more runs in the same time).
if [ -n "${METHODS:-}" ]; then
    chosen=()
    for method in "${methods[@]}"; do
        [[ $method =~ $METHODS ]] && chosen+=("$method")
    done
    methods=("${chosen[@]}")
fi

run_method() {
    case $1 in
    "korvane delete") time_method "$1" "$home" delete "$cli" --settings "$home/settings-1.ini" clean --pattern '*.tmp' "$home/src" ;;
    "find -delete") time_method "$1" "$home" delete sh -c 'find "$SRC" -type f -delete' ;;
    "korvane move") time_method "$1" "$home" move "$cli" --settings "$home/settings-3.ini" clean --folder "$home/dst" --pattern '*.tmp' "$home/src" ;;
    "mv") time_method "$1" "$home" move sh -c 'find "$SRC" -maxdepth 1 -type f -exec mv -t "$DST" -- {} +' ;;
    "korvane trash") time_method "$1" "$home" trash "$cli" --settings "$home/settings-2.ini" clean --pattern '*.tmp' "$home/src" ;;
    "korvane delete, unrecorded") time_method "$1" "$home" delete env XDG_STATE_HOME=/dev/null "$cli" --settings "$home/settings-1.ini" clean --pattern '*.tmp' "$home/src" ;;
    "korvane move, unrecorded") time_method "$1" "$home" move env XDG_STATE_HOME=/dev/null "$cli" --settings "$home/settings-3.ini" clean --folder "$home/dst" --pattern '*.tmp' "$home/src" ;;
    "korvane trash, unrecorded") time_method "$1" "$home" trash env XDG_STATE_HOME=/dev/null "$cli" --settings "$home/settings-2.ini" clean --pattern '*.tmp' "$home/src" ;;
    "gio trash") time_method "$1" "$home" trash sh -c 'find "$SRC" -maxdepth 1 -type f -exec gio trash -- {} +' ;;
    "trash-put") time_method "$1" "$home" trash sh -c 'find "$SRC" -maxdepth 1 -type f -exec trash-put -- {} +' ;;
    "korvane trash, volume") time_method "$1" "$volume" trash "$cli" --settings "$home/settings-2.ini" clean --pattern '*.tmp' "$volume/src" ;;
    "gio trash, volume") time_method "$1" "$volume" trash sh -c 'find "$SRC" -maxdepth 1 -type f -exec gio trash -- {} +' ;;
    "trash-put, volume") time_method "$1" "$volume" trash sh -c 'find "$SRC" -maxdepth 1 -type f -exec trash-put -- {} +' ;;
    esac
}

# Odd runs take the methods in order, even runs in reverse, so that no method always follows
# the same other one.
for ((run = 1; run <= runs; run++)); do
    if ((run % 2 == 1)); then
        for ((i = 0; i < ${#methods[@]}; i++)); do run_method "${methods[i]}"; done
    else
        for ((i = ${#methods[@]} - 1; i >= 0; i--)); do run_method "${methods[i]}"; done
    fi
done

median() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A medians
printf '%-22s %10s %14s   %s\n' "method" "median s" "files/s" "runs (s)"
for method in "${methods[@]}"; do
    medians[$method]=$(median "${timings[$method]}")
    printf '%-22s %10.3f %14.0f   %s\n' "$method" "${medians[$method]}" \
        "$(awk -v n="$files" -v t="${medians[$method]}" 'BEGIN { print n / t }')" "${timings[$method]}"
done

echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
goal() { # goal LABEL NUMERATOR-METHOD DENOMINATOR-METHOD OPERATOR LIMIT
    local method verdict value
    for method in "$2" "$3"; do
        if [ -z "${medians[$method]:-}" ]; then
            return
        fi
        if [ -n "${failed[$method]:-}" ]; then
            printf '%-48s (not measured: %s did not dispose of every file)\n' "$1" "$method"
            return
        fi
    done
    value=$(ratio "${medians[$2]}" "${medians[$3]}")
    verdict=$(awk -v r="$value" -v l="$5" -v op="$4" 'BEGIN { ok = (op == "<=") ? r <= l : r >= l; print ok ? "met" : "MISSED" }')
    printf '%-48s %6sx  (goal %s %sx) %s\n' "$1" "$value" "$4" "$5" "$verdict"
}
goal "deletion: korvane / find -delete" "korvane delete" "find -delete" "<=" 1.2
goal "move: korvane / mv" "korvane move" "mv" "<=" 1.5
goal "Trash: gio trash / korvane" "gio trash" "korvane trash" ">=" 2
goal "Trash: trash-put / korvane" "trash-put" "korvane trash" ">=" 10
goal "volume's trash: gio trash / korvane" "gio trash, volume" "korvane trash, volume" ">=" 2
goal "volume's trash: trash-put / korvane" "trash-put, volume" "korvane trash, volume" ">=" 10
goal "journal: delete recorded / unrecorded" "korvane delete" "korvane delete, unrecorded" "<=" 1.1
goal "journal: move recorded / unrecorded" "korvane move" "korvane move, unrecorded" "<=" 1.1
goal "journal: Trash recorded / unrecorded" "korvane trash" "korvane trash, unrecorded" "<=" 1.1
# The journal's few per cent drown in a shared machine's noise, which only ever slows a run: the
# fastest runs' ratio says what the journal itself costs.
fastest() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g | head -n 1; }
for mode in delete move trash; do
    recorded=${timings["korvane $mode"]:-}
    unrecorded=${timings["korvane $mode, unrecorded"]:-}
    if [ -n "$recorded" ] && [ -n "$unrecorded" ]; then
        printf '%-48s %6sx  (fastest runs)\n' "journal: $mode recorded / unrecorded" \
            "$(ratio "$(fastest "$recorded")" "$(fastest "$unrecorded")")"
    fi
done

# Peak memory of korvane-cli clean by each option: FILES files in one folder against none.
echo
peak_kb() { HOME="$home" XDG_DATA_HOME="$home/data" /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
mkdir -p "$home/empty"
for option in 1 2 3; do
    rm -rf "$home/src" "$home/dst" "$home/data"
    mkdir -p "$home/dst" "$home/data"
    make_files "$home/src"
    args=(--settings "$home/settings-$option.ini" clean --folder "$home/dst" --pattern '*.tmp')
    with=$(peak_kb "$cli" "${args[@]}" "$home/src")
    without=$(peak_kb "$cli" "${args[@]}" "$home/empty")
    printf 'korvane-cli clean, DeleteOption=%s: peak %s KB, %s KB without files: %s bytes per file\n' \
        "$option" "$with" "$without" "$(((with - without) * 1024 / files))"
done

# The in-use look-up, once per clean: with HOLDERS processes holding 4 files open each.
if [ -n "$openbench" ]; then
    echo
    processes=${HOLDERS:-2000}
    mkdir -p "$base/held"
    for ((i = 0; i < 4; i++)); do : >"$base/held/f$i"; done
    "$openbench" 9 | sed 's/^/before: /'
    for ((i = 0; i < processes; i++)); do
        (exec 3<"$base/held/f0" 4<"$base/held/f1" 5<"$base/held/f2" 6<"$base/held/f3" sleep 3600) &
        holders+=($!)
    done
    sleep 1
    "$openbench" 9 | sed "s/^/with $processes more processes holding 4 files each: /"
fi

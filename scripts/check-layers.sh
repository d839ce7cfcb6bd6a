#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a layer above its own: libraries depend in
# one direction only, and an include upwards is the first step of a cycle that an INTERFACE
# target would hide from the linker.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder of src/ and the folders its files may include besides their own, lowest first:
# what each one uses, so that a new edge, upwards or across, is a decision and fails here until
# it is made in this table (and in src/CMakeLists.txt's links).
declare -A allowed=(
    [posix]=""
    [model]="posix"
    [settings]="posix model"
    [schedule]="posix model settings"
    [platform]="posix model"
    [journal]="posix model"
    [scan]="posix model"
    [clean]="posix model"
    [platform/linux]="posix model platform"
    [run]="posix model settings schedule platform scan clean journal"
    [platform/desktop]="posix model"
    [mainwindow]="posix model settings schedule platform clean journal run platform/desktop"
    [app]="posix model settings schedule platform platform/desktop platform/linux mainwindow"
    [app/cli]="posix model settings schedule platform scan clean journal run platform/linux"
)

status=0
while IFS= read -r file; do
    folder=${file#src/}
    folder=${folder%/*}
    if [[ -z ${allowed[$folder]+set} ]]; then
        echo "check-layers: $file lies in a folder no layer names: add it to the table" >&2
        status=1
        continue
    fi
    while IFS= read -r included; do
        target=${included%/*}
        [[ $target == "$folder" ]] && continue
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "check-layers: $file includes $included, a layer above $folder" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([a-z/]*\/[A-Za-z0-9_]*\.h\)".*/\1/p' "$file")
done < <(git ls-files --cached --others --exclude-standard 'src/*.h' 'src/*.cpp')

# The user's journal has one owner: run/UserJournal opens it for every front end and job.
while IFS= read -r file; do
    echo "check-layers: $file opens the journal; go through run/UserJournal" >&2
    status=1
done < <(git grep -l 'Journal::open(' -- 'src/*.cpp' 'src/*.h' ':!src/journal/' \
    ':!src/run/UserJournal.cpp' || true)
exit $status

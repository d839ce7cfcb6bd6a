#!/usr/bin/env bash
# Installs the Debian packages Korvane needs, when any is missing: by default what building and
# running the programs need; with --tests also what the tests, the benchmarks, the fuzz targets
# and the package check add. With --list it prints the package names, one a line, instead.
# Usage: scripts/install-deps.sh [--tests] [--list]
set -euo pipefail

# Building and running: the build tools, the libraries the programs link and the tools that
# draw the icon and make the man pages. No browser, fuzzer or test framework belongs here.
run_packages=(
    cmake g++ ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev       # Qt 6 Core, Widgets, DBus, Test
    libxcb-xfixes0-dev                              # news of an X11 system tray coming or going
    libmount-dev libudev-dev                        # the mount table, volume labels
    libblkid-dev                                    # labels and UUIDs where udev has none
    libcli11-dev                                    # korvane-cli's command line (header-only)
    libsqlite3-dev                                  # the journal of cleans
    librsvg2-bin                                    # the icon's PNGs, drawn from its SVG
    scdoc                                           # the man pages
    xdg-utils                                       # View File and web links: xdg-open, xdg-mime
)

# What the tests add (scripts/test.sh).
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev      # GoogleTest and Google Benchmark
    libfaketime                                     # a pinned clock for programs under test
    e2fsprogs                                       # mkfs.ext4 for the loop-mounted volume tests
    xvfb xauth trayer x11-utils xdotool             # end-to-end runs under Xvfb with a tray host
    dbus-x11                                        # a session bus for the end-to-end runs
    trash-cli libglib2.0-bin bfs findutils          # Trash checks and the benchmark's rivals
    chromium firefox-esr sqlite3 python3            # the cache and cookie boxes on real browsers
    clang libclang-rt-14-dev                        # the libFuzzer targets
    clang-format
    desktop-file-utils appstream                    # checks of the desktop entry and metainfo
    bash-completion systemd                         # completions folder, unit checks
    dpkg-dev lintian man-db                         # the Debian package: shlibdeps and checks
)

packages=("${run_packages[@]}")
list=false
for argument in "$@"; do
    case $argument in
        --tests) packages+=("${test_packages[@]}") ;;
        --list) list=true ;;
        *) echo "usage: $0 [--tests] [--list]" >&2; exit 2 ;;
    esac
done

if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev       # Qt 6 Core, Widgets, DBus, Test
    libxcb-xfixes0-dev                              # news of an X11 system tray coming or going
    libmount-dev libudev-dev                        # the mount table, volume labels
    libblkid-dev                                    # labels and UUIDs where udev has none
    libcli11-dev                                    # korvane-cli's command line (header-only)
    libgtest-dev libgmock-dev libbenchmark-dev      # GoogleTest and Google Benchmark
    libfaketime                                     # a pinned clock for programs under test
    xvfb xauth trayer x11-utils xdotool             # end-to-end runs under Xvfb with a tray host
    dbus-x11                                        # a session bus for the end-to-end runs
    trash-cli libglib2.0-bin bfs findutils          # Trash checks and the benchmark's rivals
    chromium firefox-esr sqlite3 python3            # the cache and cookie boxes on real browsers
    libsqlite3-dev                                  # the journal of cleans
    clang libclang-rt-14-dev                        # the libFuzzer targets
    clang-format
    librsvg2-bin                                    # the icon's PNGs, drawn from its SVG
    desktop-file-utils appstream                    # checks of the desktop entry and metainfo
    scdoc bash-completion systemd                   # man pages, completions folder, unit checks
    dpkg-dev lintian man-db                         # the Debian package: shlibdeps and checks
)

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

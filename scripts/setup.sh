#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    jq # scripts/compile-alone.sh reads the compile commands with it
    qt6-base-dev
    libxcb1-dev # the window system's key events, read beside the toolkit (src/dialogs)
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev lld
    libopenal-dev libsndfile1-dev
    libspeechd-dev speech-dispatcher libespeak-ng-dev espeak-ng-data
    libasio-dev libssl-dev libsqlite3-dev libsodium-dev
    xvfb xdotool xauth x11-utils openbox speech-dispatcher # the player test (tests/player)
    orca at-spi2-core dbus-x11 # the screen-reader test (tests/orca), on the player test's desktop
    stress-ng
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

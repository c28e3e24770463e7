#!/usr/bin/env bash
# Installs the Debian packages needed to build YAX, run it and run its tests.
set -euo pipefail
packages=(
    build-essential cmake git
    clang libclang-rt-14-dev
    fonts-dejavu-core
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    libasound2-dev
    libgtest-dev googletest libbenchmark-dev
    lrzsz ckermit
    xvfb xdotool xterm x11-apps x11-utils imagemagick openbox
    ccache
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

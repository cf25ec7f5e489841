#!/usr/bin/env bash
# Installs the Debian packages Tabrinth needs to build, test and run, when
# any of them is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-charts-dev libqt6opengl6-dev qt6-svg-dev nlohmann-json3-dev python3-jsonschema
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation fonts-ebgaramond
    xvfb xauth poppler-utils strace python3
    chromium
    clang libclang-rt-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

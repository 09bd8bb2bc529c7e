#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tallivox needs.
set -euo pipefail
packages=(
    build-essential cmake ninja-build ccache clang clang-format
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6printsupport6 qt6-qpa-plugins
    libgl-dev xvfb xauth x11-utils openbox poppler-utils libbenchmark-dev
    fonts-dejavu-core fonts-liberation2 python3
    qt6-svg-dev dpkg-dev file desktop-file-utils appstream
    libquazip1-qt6-dev lld libqpdf-dev qpdf
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

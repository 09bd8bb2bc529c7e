#!/usr/bin/env bash
# Installs what is missing, builds Tallivox for release and makes its Debian package in
# build/package (or the folder given): tallivox_<version>-1_<architecture>.deb.
# Install it with: apt install ./build/package/tallivox_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/package}"
scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}"
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/tallivox_*.deb
(cd "$build" && cpack -G DEB)

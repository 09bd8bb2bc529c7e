#!/usr/bin/env bash
# Draws every window, filled with a made-up grade book, into docs/screenshots under Xvfb: each
# window as <name>.png at scale 1 and <name>@2x.png at scale 2 (QT_SCALE_FACTOR=2). Builds the
# drawing tool in build/test (or the build folder given) first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLIVOX_SANITIZE=ON
fi
cmake --build "$build" -j "$(nproc)" --target tallivox_screenshots
export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 LC_ALL=C.UTF-8 LANG=en_US.UTF-8
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
mkdir -p docs/screenshots
for scale in 1 2; do
    QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 2560x1600x24" \
        "$build/tools/screenshots/tallivox_screenshots" docs/screenshots
done

#!/usr/bin/env bash
# Installs what is missing, builds Tallivox with the sanitizers on and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLIVOX_SANITIZE=ON -DTALLIVOX_BENCHMARKS=ON
cmake --build build/test
cd build/test
ctest --output-on-failure --timeout 600

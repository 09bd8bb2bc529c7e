#!/usr/bin/env bash
# Builds the benchmarks in Release and prints one table: each path beside its floor with the
# ratio, how it grows with ten times the students or the grades, and its memory. Arguments go to
# the benchmark: --smoke runs the smallest sizes once, --benchmark_filter=classRead one path.
# The whole run (classes up to 4,000 students x 600 grades) takes several minutes. It runs on an
# X display of its own with a window manager (x11-session.sh), so that start-up is also measured
# on X11, as teachers start the program; every other path runs offscreen as before.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DTALLIVOX_BENCHMARKS=ON >/dev/null
cmake --build build/release --target tallivox_bench
output=build/release/bench-output.txt
scripts/x11-session.sh build/release/bench/tallivox_bench "$@" >"$output"
sed -n '/^TALLIVOX BENCHMARK TABLE/,$p' "$output"
echo "(every run in $output)"

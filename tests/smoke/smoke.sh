#!/usr/bin/env bash
# Starts the real program under Xvfb with a fresh drive root and checks that its first window
# appears (the first-run message on a new machine, the main window "Corvantis" once a class
# exists) without an OpenGL implementation loaded.
set -euo pipefail
if [ -z "${TALLIVOX_SMOKE_DISPLAY:-}" ]; then
    export TALLIVOX_SMOKE_DISPLAY=1
    # -noreset: the first program below is the server's last client when it is killed; a server
    # that resets then can refuse the next program while it starts over.
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
program="$1"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

wait_for_window() { # title
    # Up to a minute: a sanitizer build on a busy machine starts slowly.
    for _ in $(seq 1 300); do
        if xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; then
            return 0
        fi
        sleep 0.2
    done
    echo "no window titled '$1' appeared" >&2
    xwininfo -root -tree >&2 || true
    return 1
}

# The program starts without an OpenGL implementation (Mesa's drivers and the LLVM they bring):
# only the web page's browser, a program of its own, needs one. The vendor-neutral dispatch
# libraries that Qt links are no implementation.
no_opengl() { # pid
    if grep -q -E 'libGLX_mesa|libEGL_mesa|_dri\.so|libLLVM' "/proc/$1/maps"; then
        echo "an OpenGL implementation was loaded at start:" >&2
        grep -o -E '/[^ ]*(mesa|_dri|LLVM)[^ ]*' "/proc/$1/maps" | sort -u >&2
        return 1
    fi
}

check() { # title
    # The X server above, whatever platform the caller's environment names (offscreen, wayland).
    TALLIVOX_DRIVES="$root" QT_QPA_PLATFORM=xcb "$program" &
    local pid=$!
    local status=0
    wait_for_window "$1" && no_opengl "$pid" || status=1
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $status
}

passed=0
failed=0
# A new machine: the first-run setup greets the teacher.
if check "Tallivox 3.0"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
# With a class in place the main window comes up.
rm -rf "$root/c"
mkdir -p "$root/c/program files/tvdata/Math 7"
printf '"Math 7"\r\n' >"$root/c/program files/tvdata/classes.txt"
if check "Corvantis"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
echo "smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

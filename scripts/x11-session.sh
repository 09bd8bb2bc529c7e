#!/usr/bin/env bash
# Runs a command on a display of its own as a teacher's desktop has it: an X server (Xvfb) with a
# window manager (Openbox) that frames, places and maps the windows, so that a window counts as
# shown only once the window manager has mapped it.
#
#   scripts/x11-session.sh COMMAND [ARGUMENTS...]
set -euo pipefail
if [ -z "${TALLIVOX_X11_SESSION:-}" ]; then
    export TALLIVOX_X11_SESSION=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
# The window manager names itself on the root window once it manages the screen.
for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        break
    fi
    sleep 0.1
done
"$@"

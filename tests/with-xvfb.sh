#!/bin/bash
# Runs a command on an X server of its own. The server picks a free display
# number itself (-displayfd), so it never collides with other servers on the
# machine, and it is stopped when the command ends. With --window-manager,
# openbox manages the screen first (with its system-wide settings, none of the
# user's), and is stopped too.
#   with-xvfb.sh [--window-manager] COMMAND...
set -euo pipefail

window_manager=0
if [[ ${1:-} == --window-manager ]]; then
    window_manager=1
    shift
fi

dir=$(mktemp -d)
cleanup() {
    if [[ -n ${wm:-} ]]; then kill "$wm" 2>/dev/null || true; fi
    if [[ -n ${server:-} ]]; then kill "$server" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
server=$!
if ! read -r -t 30 number <"$dir/display"; then
    echo "with-xvfb: the X server did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

if ((window_manager)); then
    mkdir -p "$dir/config" "$dir/cache" "$dir/data"
    XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache XDG_DATA_HOME=$dir/data \
        openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    wm=$!
    # It manages the screen once it names itself on the root window.
    for ((i = 0; i < 300; i++)); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            break
        fi
        if ! kill -0 "$wm" 2>/dev/null || ((i == 299)); then
            echo "with-xvfb: the window manager did not start" >&2
            cat "$dir/openbox.log" >&2
            exit 1
        fi
        sleep 0.1
    done
fi
"$@"

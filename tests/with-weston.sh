#!/bin/bash
# Runs a command under a headless Wayland compositor of its own (weston), with
# a private runtime folder and socket, so that it never meets another session.
#   with-weston.sh [--xwayland] COMMAND...
# With --xwayland the compositor also serves X11 clients through XWayland,
# as Wayland desktops do, and DISPLAY names that server; otherwise there is
# no X display at all. The compositor has no seat (no keyboard or pointer),
# so the toolkit's input method is the plain compose one.
set -euo pipefail

xwayland=()
if [[ ${1:-} == --xwayland ]]; then
    xwayland=(--xwayland)
    shift
fi
dir=$(mktemp -d)
chmod 700 "$dir"
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
socket=headwright-$$
XDG_RUNTIME_DIR=$dir weston --backend=headless-backend.so --use-pixman --socket="$socket" \
    --idle-time=0 "${xwayland[@]}" --debug >"$dir/weston.log" 2>&1 &
server=$!

unset DISPLAY
for _ in $(seq 300); do
    if [[ -S $dir/$socket ]]; then
        if ((${#xwayland[@]} == 0)); then
            break
        fi
        number=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$dir/weston.log")
        if [[ -n $number ]]; then
            export DISPLAY=$number
            break
        fi
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -S $dir/$socket ]] || { ((${#xwayland[@]})) && [[ -z ${DISPLAY:-} ]]; }; then
    echo "with-weston: the compositor did not start" >&2
    cat "$dir/weston.log" >&2
    exit 1
fi
export XDG_RUNTIME_DIR=$dir WAYLAND_DISPLAY=$socket QT_IM_MODULE=compose HEADWRIGHT_TEST_NO_SEAT=1
"$@"

#!/bin/bash
# Runs a command in a desktop session of its own, sealed off from everything
# else on the machine: a private process namespace (a screen reader looks for
# other copies of itself by process name, and must see only this session's),
# a private HOME, XDG folders and runtime folder, an X server that picks its
# own display (-displayfd), optionally a window manager, and its own D-Bus
# session bus, which starts its own accessibility bus on demand. Everything it
# starts ends with it.
#   session.sh [--window-manager] COMMAND...
set -euo pipefail

if [[ -z ${HEADWRIGHT_SESSION_NS:-} ]]; then
    export HEADWRIGHT_SESSION_NS=1
    # As root a private process and mount namespace needs nothing more;
    # otherwise they come inside a user namespace of its own.
    ns=(unshare --pid --fork --mount --propagation unchanged --kill-child)
    ((EUID == 0)) || ns=(unshare --user --map-root-user --pid --fork --mount --propagation unchanged
        --kill-child)
    exec "${ns[@]}" "$0" "$@"
fi
if [[ $HEADWRIGHT_SESSION_NS == 1 ]]; then
    export HEADWRIGHT_SESSION_NS=2
    # A /proc of this process namespace, mounted where no other mount
    # namespace sees it. The root may not be a mount point of its own (in a
    # chroot), so only /proc is sure to be made private first.
    mount --make-rprivate / 2>/dev/null || true
    if ! mount --make-private /proc || ! mount -t proc proc /proc; then
        echo "session: cannot give the session a /proc of its own" >&2
        exit 1
    fi
fi

window_manager=0
if [[ ${1:-} == --window-manager ]]; then
    window_manager=1
    shift
fi

dir=$(mktemp -d)
cleanup() {
    [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null
    [[ -n ${server:-} ]] && kill "$server" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

export HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_DATA_HOME=$dir/home/.local/share
export XDG_CACHE_HOME=$dir/home/.cache XDG_STATE_HOME=$dir/home/.local/state
export XDG_RUNTIME_DIR=$dir/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY SPEECHD_ADDRESS
# Accessibility on, for the toolkit and for the desktop's own settings.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
export GSETTINGS_BACKEND=memory QT_QPA_PLATFORM=xcb

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
server=$!
if ! read -r -t 30 number <"$dir/display"; then
    echo "session: the X server did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

if ((window_manager)); then
    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    wm=$!
fi

dbus-run-session -- "$@"

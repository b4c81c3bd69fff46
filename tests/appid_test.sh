#!/bin/bash
# On a Wayland desktop, the window's app id (what the program tells the
# compositor by xdg_toplevel.set_app_id, read from the Wayland client log) is
# the installed desktop entry's file name without ".desktop": that is how
# the desktop finds the entry's name and icon for the running window. The
# log names an object as xdg_toplevel@N (Debian 12's libwayland) or
# xdg_toplevel#N (Debian 13's).
#   with-weston.sh appid_test.sh BUILD_DIR
set -uo pipefail
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "$0")/checks.sh"

cmake --install "$build" --prefix "$dir/prefix" >/dev/null
entries=("$dir"/prefix/share/applications/*.desktop)
check "one desktop entry is installed (${#entries[@]})" test "${#entries[@]}" -eq 1 -a -f "${entries[0]}"
entry=$(basename "${entries[0]}" .desktop)

WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "$dir/prefix/bin/headwright" 2>"$dir/wayland.log" &
pid=$!
for _ in $(seq 300); do
    grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id(' "$dir/wayland.log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
appid=$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\(.*\)").*/\1/p' "$dir/wayland.log" | tail -n 1)
check "the window's app id ($appid) is the desktop entry's name ($entry)" test "$appid" = "$entry"
report

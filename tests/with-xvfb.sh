#!/bin/bash
# Runs a command on an X server of its own. The server picks a free display
# number itself (-displayfd), so it never collides with other servers on the
# machine, and it is stopped when the command ends.
set -euo pipefail

dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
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
"$@"

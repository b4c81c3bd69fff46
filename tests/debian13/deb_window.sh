#!/bin/bash
# Starts the installed program and waits until its window maps on the X
# display (one of xvfb-run's); fails when the window does not appear within
# a minute or the program dies first.
#   deb_window.sh
set -uo pipefail
/usr/bin/headwright &
program=$!
status=0
timeout 60 xdotool search --sync --onlyvisible --name '^Quorvel Headwright V 1\.0a$' || status=1
if ! kill -0 "$program" 2>/dev/null; then
    echo "the program ended before its window was seen" >&2
    status=1
fi
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
((status == 0)) && echo "the window is mapped"
exit "$status"

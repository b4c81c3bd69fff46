#!/bin/bash
# Takes screenshots of the Windows program under Wine, on an X server of its
# own, inside Wine's own desktop (which draws the frames): the window at 100 %
# and 200 %, the Tools menu open, and the About and Help messages.
#   docs/screenshot-windows.sh [OUTPUT_DIR]
# OUTPUT_DIR defaults to docs/; docs/screenshot-windows.png is the one in the
# README. Builds first.
set -euo pipefail
source "$(dirname "$0")/../setup.sh"

out=$(realpath -m "${1:-$HEADWRIGHT_ROOT/docs}")
headwright_log_start screenshot-windows
headwright_install "${HEADWRIGHT_WINDOWS_PACKAGES[@]}" x11-utils xdotool
headwright_build windows
win=$HEADWRIGHT_ROOT/build-windows
prefix=$win/wineprefix-screenshots
wine=$HEADWRIGHT_ROOT/tests/win32/with-wine.sh
"$wine" "$prefix" init >>"$HEADWRIGHT_LOG" 2>&1
mkdir -p "$out"

shoot() { # shoot DPI NAME [KEYS...]: the desktop after pressing KEYS
    local dpi=$1 name=$2
    shift 2
    "$wine" "$prefix" shell "$dpi" bash -c '
        out=$1 name=$2 exe=$3 size=$4
        shift 4
        wine explorer /desktop=headwright,$size "$(winepath -w "$exe" 2>/dev/null)" &
        sleep 5
        for key in "$@"; do xdotool key "$key"; sleep 1; done
        import -window root -crop "$size+0+0" "$out/$name.png"
        # The crop keeps the size of the root window as a canvas chunk, which some
        # viewers show as a large empty page: the picture alone, without it.
        convert "$out/$name.png" +repage -strip "$out/$name.png"
        wineserver -k' - "$out" "$name" "$win/app/headwright.exe" \
        "$((dpi * 420 / 96))x$((dpi * 330 / 96))" "$@" >>"$HEADWRIGHT_LOG" 2>&1
    echo "screenshot: $out/$name.png"
}
shoot 96 screenshot-windows
shoot 192 screenshot-windows-200
shoot 96 screenshot-windows-menu alt Right Down
shoot 96 screenshot-windows-about alt Right Down Return
shoot 96 screenshot-windows-help alt Right Down Down Return
"$wine" "$prefix" remove >>"$HEADWRIGHT_LOG" 2>&1

#!/bin/bash
# Takes a screenshot of the real Headwright window on an X server of its own.
#   docs/screenshot.sh [OUTPUT.png] [SCALE]
# OUTPUT defaults to docs/screenshot.png; SCALE (1 or 2) to 1. Builds first.
set -euo pipefail
source "$(dirname "$0")/../setup.sh"

out=$(realpath -m "${1:-$HEADWRIGHT_ROOT/docs/screenshot.png}")
scale=${2:-1}
headwright_log_start screenshot
headwright_install "${HEADWRIGHT_PACKAGES[@]}" xvfb x11-utils imagemagick
headwright_build release

capture() {
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$HEADWRIGHT_BUILD/app/headwright" &
    local app=$! id=""
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree | awk '/"Quorvel Headwright V 1.0a"/ { print $1; exit }')
        [[ -n $id ]] && break
        sleep 0.1
    done
    [[ -n $id ]] || { echo "screenshot: the window did not appear" >&2; kill "$app"; return 1; }
    sleep 1 # let it paint
    import -window "$id" "$out"
    kill "$app"
    wait "$app" 2>/dev/null || true
}
export -f capture
export HEADWRIGHT_BUILD out scale
"$HEADWRIGHT_ROOT/tests/with-xvfb.sh" bash -c capture
echo "screenshot: $out"

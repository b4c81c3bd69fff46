#!/bin/bash
# Installs what is missing, builds the program, and starts Headwright. The
# window needs a graphical session (an X display or a Wayland desktop): without
# one, it builds, says so and stops with a non-zero status instead of starting.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

headwright_log_start run
headwright_install "${HEADWRIGHT_PACKAGES[@]}"
headwright_build release
# A platform the user names (QT_QPA_PLATFORM=offscreen, say) is theirs to
# choose, session or not.
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-} ]]; then
    echo "failed: Headwright needs a graphical session, and there is none here" >&2
    echo "    (neither DISPLAY nor WAYLAND_DISPLAY is set). It is built: run ./run.sh" >&2
    echo "    again, or build/app/headwright, from a terminal on your desktop." >&2
    exit 1
fi
echo "starting build/app/headwright"
exec "$HEADWRIGHT_BUILD/app/headwright"

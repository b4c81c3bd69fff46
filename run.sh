#!/bin/bash
# Installs what is missing, builds the program, and starts Headwright.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

headwright_log_start run
headwright_install "${HEADWRIGHT_PACKAGES[@]}"
headwright_build release
echo "starting build/app/headwright"
exec "$HEADWRIGHT_BUILD/app/headwright"

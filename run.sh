#!/bin/bash
# Installs what is missing, builds, and starts Headwright.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

headwright_install "${HEADWRIGHT_PACKAGES[@]}"
headwright_build
exec "$HEADWRIGHT_BUILD/app/headwright"

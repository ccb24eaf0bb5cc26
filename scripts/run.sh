#!/usr/bin/env bash
# Starts the desktop program. Without a display there is nowhere to show it.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Pigmora needs a desktop: neither DISPLAY nor WAYLAND_DISPLAY is set here." >&2
    echo "Start it from a desktop session ($build/app/Pigmora), or see it without one:" >&2
    echo "  make screenshot   # runs it under Xvfb and writes docs/screenshot-*.png" >&2
    exit 1
fi
exec "$build/app/Pigmora"

#!/usr/bin/env bash
# Runs COMMAND (ctest, for make windows-test) while the Wine prefix PREFIX is
# up: made once with wineboot --init, its server kept running and Wine's own
# services started beforehand with no terminal or pipe of ours.
#   scripts/with-wine.sh PREFIX COMMAND...
# Left to itself, the first program of a test run starts those services,
# which hold its output open (ctest waits for them); the server quits 3 s
# after the last program ends, and a program that starts just then fails
# with "wine client error: recvmsg: Connection reset by peer".
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: scripts/with-wine.sh PREFIX COMMAND..." >&2
  exit 2
fi
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  echo "Wine not found at $wine: install it with scripts/setup-windows.sh (Debian package wine64)" >&2
  exit 1
fi
WINEPREFIX=$(realpath -m "$1")
export WINEPREFIX WINEDEBUG=-all LC_ALL=C.UTF-8
shift

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Setting up the Wine prefix $WINEPREFIX (once, about 10 s)"
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Its messages (no 32-bit Wine, no display) say nothing about our programs.
  if ! "$wine" wineboot --init </dev/null >"$WINEPREFIX.log" 2>&1; then
    cat "$WINEPREFIX.log" >&2
    echo "wineboot --init failed for $WINEPREFIX: see above; remove that folder and try again" >&2
    exit 1
  fi
fi

# One server of this prefix, ours, for the whole run.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot </dev/null >/dev/null 2>&1
"$@"

#!/usr/bin/env bash
# pigmora-convert.exe under Wine, interrupted by the console's Ctrl+C while
# it saves a table of a few million rows: the temporary file and the lock
# file are removed, the old file stays as it was, and the program ends with
# Windows' status for the event (STATUS_CONTROL_C_EXIT, of which Wine's exit
# status is the low byte, 58). Wine turns a SIGINT into the Ctrl+C event; a
# program it starts without a terminal has no console to send Ctrl+Break or
# the close event to, which take the same handler. Run by ctest in the
# Windows build:
#   tests/cli/windows_console_interrupt.sh WINE PREFIX CONVERTER
set -euo pipefail
wine=$1
export WINEPREFIX=$2 WINEDEBUG=-all LC_ALL=C.UTF-8
convert=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
cd "$work/run"
awk 'BEGIN { print "Name\tL*\ta*\tb*"
             for (i = 0; i < 3000000; i++) printf "PANTONE %d C\t%d.25\t-12.5\t%d.75\n", i, i % 100, i % 37 }' \
  >in.txt
old=$'\xEF\xBB\xBFPANTONE OLD,1,2,3'

for attempt in 1 2 3; do
  rm -f out.csv*
  printf '%s\n' "$old" >out.csv
  "$wine" "$convert" in.txt out.csv </dev/null >/dev/null 2>"$work/err.txt" &
  pid=$!
  # Once the temporary file stands beside the old one.
  until compgen -G 'out.csv.??????' >/dev/null || ! kill -0 "$pid" 2>/dev/null; do
    sleep 0.005
  done
  kill -INT "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  if [ "$status" -eq 0 ] && [ "$(cat out.csv)" != "$old" ]; then
    echo "attempt $attempt: the save ended before Ctrl+C reached it; again"
    continue
  fi
  left=$(ls -A | tr '\n' ' ')
  if [ "$status" -ne 58 ] || [ "$left" != "in.txt out.csv " ] || [ "$(cat out.csv)" != "$old" ]; then
    echo "after Ctrl+C: exit status $status (expected 58), files: $left" >&2
    echo "out.csv starts with: $(head -c 80 out.csv)" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
  echo "Ctrl+C during the save: status $status, out.csv as it was, nothing beside it"
  exit 0
done
echo "every save ended before Ctrl+C reached it: nothing shown" >&2
exit 1

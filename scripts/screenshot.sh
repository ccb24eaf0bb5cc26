#!/usr/bin/env bash
# Runs the window under Xvfb, opens examples/sample-table.txt, converts it and
# writes pictures of both pages to docs/screenshot-read.png and
# docs/screenshot-build.png. The run's home folder is a temporary one, so the
# pictures show the saved file as ~/Documents/..., the same on every machine.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d -t pigmora.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p docs
mkdir -p "$work/home"
HOME="$work/home" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/app/pigmora-screenshot" examples/sample-table.txt "$work"
cp "$work/screenshot-read.png" "$work/screenshot-build.png" docs/
echo "Wrote docs/screenshot-read.png and docs/screenshot-build.png"

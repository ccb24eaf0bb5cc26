#!/usr/bin/env bash
# Runs the window under Xvfb, opens examples/sample-table.txt, converts it and
# writes pictures of both pages to docs/screenshot-read.png and
# docs/screenshot-build.png, and of the Build page on a dark palette to
# docs/screenshot-dark.png. The run's home folder is a temporary one, so the
# pictures show the saved file as ~/Documents/..., the same on every machine.
# (scripts/window-shots.sh takes the window at other fonts and scales, with a
# window manager, for a look rather than for the docs.)
set -euo pipefail
build=${1:-build}
work=$(mktemp -d -t pigmora.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p docs
mkdir -p "$work/home"
HOME="$work/home" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/app/pigmora-screenshot" examples/sample-table.txt "$work"
HOME="$work/home" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/app/pigmora-screenshot" --stem dark --dark examples/sample-table.txt "$work"
cp "$work/screenshot-read.png" "$work/screenshot-build.png" docs/
cp "$work/dark-build.png" docs/screenshot-dark.png
echo "Wrote docs/screenshot-read.png, docs/screenshot-build.png and docs/screenshot-dark.png"

#!/usr/bin/env bash
# Pictures of the window as a desktop shows it: under Xvfb with a window
# manager (openbox), at 9, 11 and 13 pt, with a dark palette, and at a scale
# factor of 2 on a screen 900 pixels high. Each run writes NAME-read.png,
# NAME-build.png and NAME-screen.png (the whole screen, the frame included)
# to OUTDIR, and says where the window opened, as the window and as the
# window manager (xdotool) see it.
# Usage: scripts/window-shots.sh [BUILD_DIR] OUTDIR     (make setup-screenshot installs the tools)
set -euo pipefail
build=${1:-build}
out=${2:?usage: scripts/window-shots.sh [BUILD_DIR] OUTDIR}
shot=$(realpath "$build/app/pigmora-screenshot")
table=$(realpath examples/sample-table.txt)
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d -t pigmora-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT

# shoot NAME SCREEN [ENV=VALUE...] -- [pigmora-screenshot options]
shoot() {
    local name=$1 screen=$2
    shift 2
    local environment=()
    while [ "$1" != -- ]; do environment+=("$1"); shift; done
    shift
    mkdir -p "$work/$name/home"
    HOME="$work/$name/home" xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
        openbox & manager=$!
        sleep 1
        env "$@" &
        shown=$!
        # The window manager'"'"'s own account of where the window is.
        if window=$(xdotool search --sync --onlyvisible --name "^Pigmora$" | head -n 1); then
            sleep 1
            echo "  window manager: $(xdotool getwindowgeometry "$window" | tr "\n" " ")"
        fi
        wait $shown; status=$?
        kill $manager 2> /dev/null || true
        exit $status' shoot "${environment[@]}" "$shot" --stem "$name" --whole-screen --linger 2500 "$@" "$table" "$out"
}

echo "9 pt:";  shoot font-9 1280x1024 -- --font-points 9
echo "11 pt:"; shoot font-11 1280x1024 -- --font-points 11
echo "13 pt:"; shoot font-13 1280x1024 -- --font-points 13
echo "dark palette:"; shoot dark 1280x1024 -- --dark
echo "scale factor 2, 1440 x 900 pixels:"; shoot scale-2 1440x900 QT_SCALE_FACTOR=2 --
echo "Wrote the pictures to $out"

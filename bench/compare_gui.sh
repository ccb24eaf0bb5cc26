#!/usr/bin/env bash
# The window against the command-line converter on the same generated table
# (100,000 rows unless GUI_ROWS says otherwise): open, convert and save in the
# window offscreen, side by side (paired, alternating rounds, medians) with
# pigmora-convert, each the whole process.
# Usage: bench/compare_gui.sh [BUILD_DIR]   (BENCH_QUICK=1, ROUNDS=n: see common.sh)
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(cd "$(dirname "$0")" && pwd)
window="$build/bench/pigmora_gui_bench"
if [ ! -x "$window" ]; then
    echo "compare_gui: $build/bench/pigmora_gui_bench not built (PIGMORA_BUILD_GUI=OFF?)"
    exit 0
fi
. "$here/common.sh"

rows=${GUI_ROWS:-$(sizes 100000)}
# Qt wants a runtime folder of the user's own, and says so on every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
cd "$work"
python3 "$here/generate_table.py" table.txt "$rows"
echo "window against converter: $rows rows"
# Its own account of the steps, start-up left out.
QT_QPA_PLATFORM=offscreen "$window" table.txt .
"$convert" --quiet table.txt cli.csv
identical cli.csv gui.csv "the window and pigmora-convert"
paired gui --size "$(stat -c %s table.txt)" --ratio window/converter \
    converter "\"$convert\" --quiet table.txt cli.csv" \
    window "QT_QPA_PLATFORM=offscreen \"$window\" table.txt ."
cd - > /dev/null
finish

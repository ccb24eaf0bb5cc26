#!/usr/bin/env bash
# The window against the command-line converter on the same generated table
# (100,000 rows unless GUI_ROWS says otherwise): open, convert and save in the
# window offscreen, side by side (paired, alternating rounds, medians) with
# pigmora-convert, each the whole process. Then the views on a larger table
# (1,000,000 rows unless GUI_VIEW_ROWS says otherwise): what the first click
# into each view, a key and a typed character cost in time and memory, and
# the memory the window holds once a table of one row replaces it. With a
# BASELINE_BUILD (another tree's build, such as main's), the window is also
# timed beside that build's window on both tables, and their files compared.
# Usage: bench/compare_gui.sh [BUILD_DIR [BASELINE_BUILD]]   (BENCH_QUICK=1, ROUNDS=n: see common.sh)
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(cd "$(dirname "$0")" && pwd)
window="$build/bench/pigmora_gui_bench"
if [ ! -x "$window" ]; then
    echo "compare_gui: $build/bench/pigmora_gui_bench not built (PIGMORA_BUILD_GUI=OFF?)"
    exit 0
fi
baseline=
if [ -n "${2:-}" ]; then
    baseline="$(realpath "$2")/bench/pigmora_gui_bench"
    if [ ! -x "$baseline" ]; then
        echo "compare_gui: $baseline not built"
        exit 1
    fi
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

view_rows=${GUI_VIEW_ROWS:-$(sizes 1000000)}
python3 "$here/generate_table.py" views.txt "$view_rows"
printf 'Name\tL*\ta*\tb*\nPANTONE 1 C\t50\t1\t2\n' > one-row.txt
echo "the views: $view_rows rows, then one-row.txt"
QT_QPA_PLATFORM=offscreen "$window" views.txt . one-row.txt

if [ -n "$baseline" ]; then
    mkdir -p before
    for table in table.txt views.txt; do
        echo "the window against the baseline's: $table"
        QT_QPA_PLATFORM=offscreen "$window" "$table" .
        QT_QPA_PLATFORM=offscreen "$baseline" "$table" before
        identical before/gui.csv gui.csv "the window and the baseline's on $table"
        paired "gui-baseline" --size "$(stat -c %s "$table")" --ratio window/baseline \
            baseline "QT_QPA_PLATFORM=offscreen \"$baseline\" $table before" \
            window "QT_QPA_PLATFORM=offscreen \"$window\" $table ."
    done
    echo "the baseline's views: $view_rows rows, then one-row.txt"
    QT_QPA_PLATFORM=offscreen "$baseline" views.txt before one-row.txt
fi
cd - > /dev/null
finish

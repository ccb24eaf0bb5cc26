#!/usr/bin/env bash
# The window against the command-line converter on the same generated table
# (100,000 rows unless GUI_ROWS says otherwise): open, convert and save in the
# window offscreen, side by side with pigmora-convert. Best of three runs.
set -euo pipefail
build=${1:-build}
bench=$(realpath "$build/bench/pigmora_gui_bench" 2>/dev/null || true)
convert=$(realpath "$build/cli/pigmora-convert")
if [ ! -x "$bench" ]; then
    echo "compare_gui: $build/bench/pigmora_gui_bench not built (PIGMORA_BUILD_GUI=OFF?)"
    exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rows=${GUI_ROWS:-100000}
python3 "$here/generate_table.py" "$work/table.txt" "$rows"
echo "window against converter: $rows rows"

best() { # label, command...: best wall time of three runs, in ms
    local label=$1; shift
    local ms best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        "$@" > "$work/out.txt"
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    printf '%-34s %6d ms\n' "$label" "$best"
    eval "${label%% *}_ms=$best"
}

cd "$work"
best "converter (whole process)" "$convert" --quiet table.txt cli.csv
best "window (whole process)" env QT_QPA_PLATFORM=offscreen "$bench" table.txt .
cat out.txt
cmp cli.csv gui.csv && echo "outputs identical"
awk "BEGIN{printf \"window / converter time ratio: %.2f\n\", $window_ms/$converter_ms}"

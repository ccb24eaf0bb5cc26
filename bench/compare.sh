#!/usr/bin/env bash
# pigmora-convert on a generated million-row table, side by side (paired,
# alternating rounds, medians) with its yardsticks: an awk one-liner doing
# the same CSV conversion, and a durable copy of the table with dd (the save
# forces its data to disk, so that is its floor). Then the library
# benchmarks and the other comparison scripts.
# Usage: bench/compare.sh [BUILD_DIR]   (ROWS=n for another size, ROUNDS=n)
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

generate_table
echo "table: $rows rows, $size bytes"

cd "$work"
awk_command="LC_ALL=C awk -F'\t' 'BEGIN{printf \"\\357\\273\\277\"} NR>1 && /^PANTONE/ {print \$1\",\"\$2\",\"\$3\",\"\$4}' table.txt > theirs.csv"
"$convert" --quiet table.txt ours.csv
sh -c "$awk_command"
cmp ours.csv theirs.csv && echo "outputs identical"
python3 "$here/paired.py" --rounds "${ROUNDS:-7}" --size "$size" \
    --ratio quiet/awk --ratio quiet/dd --ratio checks/quiet \
    quiet "\"$convert\" --quiet table.txt ours.csv" \
    checks "\"$convert\" table.txt ours.csv" \
    awk "$awk_command" \
    dd "dd if=table.txt of=copy bs=1M conv=fsync status=none"
cd - > /dev/null

for library in pigmora_bench pigmora_core_bench; do
    if [ -x "$build/bench/$library" ]; then
        "$build/bench/$library" --benchmark_min_time=1
    fi
done
for other in "$here"/compare_*.sh; do
    [ -e "$other" ] && bash "$other" "$build"
done
exit 0

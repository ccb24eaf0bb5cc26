#!/usr/bin/env bash
# Times pigmora-convert against an awk one-liner doing the same CSV conversion
# of a generated million-row table, and reports peak memory. Then runs the
# library benchmarks and, when present, the other comparison scripts.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

generate_table
echo "table: $rows rows, $size bytes"

cd "$work"
measure pigmora-convert "$size" "$convert" --quiet table.txt ours.csv
measure awk "$size" sh -c "LC_ALL=C awk -F'\t' 'BEGIN{printf \"\\357\\273\\277\"} NR>1 && /^PANTONE/ {print \$1\",\"\$2\",\"\$3\",\"\$4}' table.txt > theirs.csv"
cmp ours.csv theirs.csv && echo "outputs identical"
awk -v num="$pigmora_convert_time" -v den="$awk_time" 'BEGIN{if (den > 0) printf "pigmora-convert / awk time ratio: %.2f\n", num/den; else print "too fast to compare"}'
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

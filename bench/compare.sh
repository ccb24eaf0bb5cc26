#!/usr/bin/env bash
# `make bench`: pigmora-convert side by side with its yardsticks, paired in
# alternating rounds with medians (bench/paired.py), on inputs of growing size
# with the growth of the time per 10 x the rows; then the library benchmarks,
# the other comparison scripts (CGATS, CxF3, the window), and at the end the
# table of the goals (bench/goals.py) with the figures measured here.
#
# Text tables at 1k, 100k, 1M and 10M rows (TEXT_ROWS="..." for others): the
# conversion with --quiet and with its checks, --check alone and with a
# report, and three yardsticks of the same bytes: a gawk one-liner doing the
# same CSV conversion, a durable copy with dd (the save forces its data to
# disk, so that is its floor) and cp.
# Usage: bench/compare.sh [BUILD_DIR]   (BENCH_QUICK=1, ROUNDS=n: see common.sh)
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

export BENCH_RESULTS="$build/bench/results.jsonl"
mkdir -p "$build/bench"
: > "$BENCH_RESULTS"
failed=()
if [ "${BENCH_QUICK:-0}" = 1 ]; then
    echo "BENCH_QUICK=1: every size a tenth of the full run's, $rounds rounds; the goals are judged at those sizes"
fi
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

read -r -a text_rows <<< "${TEXT_ROWS:-$(sizes 1000 100000 1000000 10000000 | tr '\n' ' ')}"
commands=()
options=()
cd "$work"
for n in "${text_rows[@]}"; do
    l=$(label "$n")
    python3 "$here/generate_table.py" "table-$l.txt" "$n"
    size=$(stat -c %s "table-$l.txt")
    echo "text table: $n rows, $size bytes"
    gawk_command="LC_ALL=C gawk -F'\t' 'BEGIN{printf \"\\357\\273\\277\"} NR>1 && /^PANTONE/ {print \$1\",\"\$2\",\"\$3\",\"\$4}' table-$l.txt > gawk.csv"
    "$convert" --quiet "table-$l.txt" ours.csv
    sh -c "$gawk_command"
    identical ours.csv gawk.csv "pigmora-convert and gawk, $l rows"
    options+=(--size "$l=$size" --rows "$l=$n")
    commands+=(
        "quiet@$l" "\"$convert\" --quiet table-$l.txt quiet.csv"
        "checks@$l" "\"$convert\" table-$l.txt checks.csv"
        "check@$l" "\"$convert\" --check --quiet table-$l.txt"
        "check-report@$l" "\"$convert\" --check --quiet table-$l.txt report.tsv"
        "gawk@$l" "$gawk_command"
        "dd@$l" "dd if=table-$l.txt of=dd-copy bs=1M conv=fsync status=none"
        "cp@$l" "cp table-$l.txt cp-copy"
    )
done
rm -f ours.csv gawk.csv
for n in "${text_rows[@]: -2}"; do
    l=$(label "$n")
    options+=(--ratio "checks@$l/quiet@$l" --ratio "check-report@$l/checks@$l" --ratio "check@$l/checks@$l"
              --ratio "quiet@$l/gawk@$l" --ratio "quiet@$l/dd@$l" --ratio "quiet@$l/cp@$l")
done
# Exit status 4 (warnings found) is a normal end of --check.
paired text --allow-status 4 "${options[@]}" "${commands[@]}"
rm -f table-*.txt *.csv report.tsv dd-copy cp-copy
cd - > /dev/null

# The library benchmarks on the core (a million rows), and the page's steps
# on the core natively, to set against their time in the browser (make web-bench).
if [ -x "$build/bench/pigmora_bench" ]; then
    "$build/bench/pigmora_bench" --benchmark_min_time="$([ "${BENCH_QUICK:-0}" = 1 ] && echo 0.1 || echo 1)"
else
    echo "bench/pigmora_bench not built (Google Benchmark missing: make bench installs it)"
fi
if [ -x "$build/bench/pigmora_page_steps" ]; then
    page_rows=$(sizes 100000)
    python3 "$here/generate_table.py" "$work/page.txt" "$page_rows"
    echo "the page's steps on the core, natively, $page_rows rows:"
    "$build/bench/pigmora_page_steps" "$work/page.txt" "$rounds"
    rm -f "$work/page.txt"
fi

for other in compare_cgats compare_cxf compare_gui; do
    echo
    bash "$here/$other.sh" "$build" || failed+=("$other")
done

echo
python3 "$here/goals.py" --scale "$([ "${BENCH_QUICK:-0}" = 1 ] && echo 10 || echo 1)" "$BENCH_RESULTS" \
    || failed+=(goals)
echo "(figures of every run: $BENCH_RESULTS; load average $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
finish || failed+=(compare)
if [ ${#failed[@]} -gt 0 ]; then
    echo "compare.sh: failed: ${failed[*]} (see above)" >&2
    exit 1
fi

#!/usr/bin/env bash
# pigmora-convert --quiet on generated CGATS files, side by side (paired,
# alternating rounds, medians), with the growth per 10 x the rows:
# - Lab-only CGATS.17 files of 1k, 100k and 1M rows (CGATS_ROWS="..." for
#   others) against the text tables of the same rows, which convert to the
#   same bytes: the time per MB of the two readers;
# - spectral Argyll .ti3 files of 1k, 10k and 100k rows (SPECTRAL_ROWS="...";
#   every row computed from its 36-band spectrum) against Argyll's spec2cie
#   computing the same L*a*b* from the same file.
# Usage: bench/compare_cgats.sh [BUILD_DIR]   (BENCH_QUICK=1, ROUNDS=n: see common.sh)
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

read -r -a cgats_rows <<< "${CGATS_ROWS:-$(sizes 1000 100000 1000000 | tr '\n' ' ')}"
read -r -a spectral_rows <<< "${SPECTRAL_ROWS:-$(sizes 1000 10000 100000 | tr '\n' ' ')}"
cd "$work"

commands=()
options=()
for n in "${cgats_rows[@]}"; do
    l=$(label "$n")
    python3 "$here/generate_table.py" "cgats-$l.txt" "$n" cgats
    python3 "$here/generate_table.py" "table-$l.txt" "$n" table
    echo "Lab-only CGATS: $n rows, $(stat -c %s "cgats-$l.txt") bytes; the text table of the same rows $(stat -c %s "table-$l.txt") bytes"
    "$convert" --quiet "cgats-$l.txt" cgats.csv
    "$convert" --quiet "table-$l.txt" table.csv
    identical cgats.csv table.csv "CGATS and text table, $l rows"
    # Each name is its own group: the two files differ in size.
    options+=(--size "cgats@$l=$(stat -c %s "cgats-$l.txt")" --size "table@$l=$(stat -c %s "table-$l.txt")"
              --rows "$l=$n")
    commands+=(
        "cgats@$l" "\"$convert\" --quiet cgats-$l.txt cgats.csv"
        "table@$l" "\"$convert\" --quiet table-$l.txt table.csv"
    )
done
l=$(label "${cgats_rows[-1]}")
paired cgats --ratio "cgats@$l/table@$l" "${options[@]}" "${commands[@]}"
rm -f cgats-*.txt table-*.txt ./*.csv

echo
commands=()
options=()
spec2cie=$(command -v spec2cie || true)
[ -n "$spec2cie" ] || echo "spec2cie not installed (make bench installs argyll): left out"
for n in "${spectral_rows[@]}"; do
    l=$(label "$n")
    python3 "$here/generate_table.py" "spectral-$l.ti3" "$n" spectral
    size=$(stat -c %s "spectral-$l.ti3")
    echo "spectral CGATS (.ti3): $n rows, $size bytes"
    options+=(--size "$l=$size" --rows "$l=$n")
    commands+=("spectral@$l" "\"$convert\" --quiet spectral-$l.ti3 spectral.csv")
    if [ -n "$spec2cie" ]; then
        "$convert" --quiet "spectral-$l.ti3" spectral.csv
        "$spec2cie" -n "spectral-$l.ti3" argyll.ti3 > /dev/null
        python3 "$here/spectral_agree.py" spectral.csv argyll.ti3 \
            || echo "spectral Lab against spec2cie, $l rows" >> "$work/differ"
        commands+=("spec2cie@$l" "\"$spec2cie\" -n spectral-$l.ti3 argyll.ti3")
    fi
done
ratios=()
[ -n "$spec2cie" ] && ratios=(--ratio "spectral@$(label "${spectral_rows[-1]}")/spec2cie@$(label "${spectral_rows[-1]}")")
paired spectral "${ratios[@]}" "${options[@]}" "${commands[@]}"
cd - > /dev/null
finish

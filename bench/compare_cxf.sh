#!/usr/bin/env bash
# `pigmora-convert --table` on generated CxF3 documents of 100,000 colour
# objects, side by side (paired, alternating rounds, medians) with Python's
# ElementTree giving the same table and ArgyllCMS's cxf2ti3 reading the same
# document: the Lab-only document against both, and the spectra-only one
# (every row computed from its spectrum) against the Lab-only one. The core's
# reader alone (bench/pigmora_cxf_table: load, read, write the same table)
# runs beside them, to tell the reader's share from the converter's.
# Goals: 0.15 x ElementTree, 0.4 x cxf2ti3, peak memory 2 x the document,
# spectra 1.3 x Lab.
# Usage: bench/compare_cxf.sh [BUILD_DIR]   (OBJECTS=n for another size, ROUNDS=n)
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

objects=${OBJECTS:-100000}
python3 "$here/generate_cxf.py" "$work/lab.cxf" "$objects" lab
python3 "$here/generate_cxf.py" "$work/spectra.cxf" "$objects" spectrum
size=$(stat -c %s "$work/lab.cxf")
echo "CxF3 documents of $objects objects: Lab only $size bytes, spectra only $(stat -c %s "$work/spectra.cxf") bytes"

cd "$work"
"$convert" --quiet --table lab.cxf ours.txt
python3 "$here/cxf_extract.py" lab.cxf theirs.txt
cmp ours.txt theirs.txt && echo "tables identical"
commands=(
    lab "\"$convert\" --quiet --table lab.cxf ours.txt"
    spectra "\"$convert\" --quiet --table spectra.cxf spectra.txt"
    reader "\"$build/bench/pigmora_cxf_table\" lab.cxf read.txt"
    elementtree "python3 \"$here/cxf_extract.py\" lab.cxf theirs.txt"
)
ratios=(--ratio lab/elementtree --ratio reader/elementtree --ratio spectra/lab)
if command -v cxf2ti3 > /dev/null; then
    commands+=(cxf2ti3 "cxf2ti3 lab.cxf argyll > /dev/null")
    ratios+=(--ratio lab/cxf2ti3 --ratio reader/cxf2ti3)
else
    echo "cxf2ti3 not installed (make bench installs argyll): left out"
fi
python3 "$here/paired.py" --rounds "${ROUNDS:-7}" --size "$size" "${ratios[@]}" "${commands[@]}"

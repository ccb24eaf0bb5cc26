#!/usr/bin/env bash
# pigmora-convert on generated Lab-only CxF3 documents of 1k, 100k and 1M
# colour objects (CXF_OBJECTS="..." for others), side by side (paired,
# alternating rounds, medians) with the growth per 10 x the objects:
# - the conversion (--quiet), the colour table (--quiet --table) and the
#   core's reader alone (bench/pigmora_cxf_table: load, read, write the same
#   table), to tell the reader's share from the converter's;
# - expat alone, as xmlwf checks the same document: the floor under any
#   reader on expat;
# - up to 100k objects (CXF_YARDSTICK_OBJECTS=n; beyond, Python takes half a
#   minute and gigabytes a run): Python's ElementTree giving the same table,
#   with the garbage collector on and off, and ArgyllCMS's cxf2ti3 reading
#   the same document;
# - at 100k objects, the document whose objects carry only a spectrum (every
#   row computed from it) against the Lab-only one.
# Usage: bench/compare_cxf.sh [BUILD_DIR]   (BENCH_QUICK=1, ROUNDS=n: see common.sh)
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

read -r -a cxf_objects <<< "${CXF_OBJECTS:-$(sizes 1000 100000 1000000 | tr '\n' ' ')}"
yardstick_objects=${CXF_YARDSTICK_OBJECTS:-$(sizes 100000)}
spectra_objects=$(sizes 100000)
cxf2ti3=$(command -v cxf2ti3 || true)
[ -n "$cxf2ti3" ] || echo "cxf2ti3 not installed (make bench installs argyll): left out"
xmlwf=$(command -v xmlwf || true)
[ -n "$xmlwf" ] || echo "xmlwf not installed (make bench installs expat): left out"
reader="$build/bench/pigmora_cxf_table"
cd "$work"

commands=()
options=()
for n in "${cxf_objects[@]}"; do
    l=$(label "$n")
    python3 "$here/generate_cxf.py" "lab-$l.cxf" "$n" lab
    size=$(stat -c %s "lab-$l.cxf")
    echo "Lab-only CxF3: $n objects, $size bytes"
    options+=(--size "$l=$size" --rows "$l=$n")
    commands+=(
        "convert@$l" "\"$convert\" --quiet lab-$l.cxf ours.csv"
        "table@$l" "\"$convert\" --quiet --table lab-$l.cxf ours.txt"
    )
    [ -x "$reader" ] && commands+=("reader@$l" "\"$reader\" lab-$l.cxf read.txt")
    [ -n "$xmlwf" ] && commands+=("xmlwf@$l" "\"$xmlwf\" lab-$l.cxf")
    if [ "$n" -le "$yardstick_objects" ]; then
        "$convert" --quiet --table "lab-$l.cxf" ours.txt
        python3 "$here/cxf_extract.py" "lab-$l.cxf" theirs.txt
        identical ours.txt theirs.txt "pigmora-convert --table and ElementTree, $l objects"
        python3 "$here/cxf_extract.py" --no-gc "lab-$l.cxf" theirs.txt
        identical ours.txt theirs.txt "pigmora-convert --table and ElementTree without the collector, $l objects"
        commands+=(
            "elementtree@$l" "python3 \"$here/cxf_extract.py\" lab-$l.cxf theirs.txt"
            "elementtree-nogc@$l" "python3 \"$here/cxf_extract.py\" --no-gc lab-$l.cxf theirs.txt"
        )
        [ -n "$cxf2ti3" ] && commands+=("cxf2ti3@$l" "\"$cxf2ti3\" lab-$l.cxf argyll > /dev/null")
    fi
done
l=$(label "$spectra_objects")
python3 "$here/generate_cxf.py" "spectra-$l.cxf" "$spectra_objects" spectrum
echo "spectra-only CxF3: $spectra_objects objects, $(stat -c %s "spectra-$l.cxf") bytes"
options+=(--size "spectra@$l=$(stat -c %s "spectra-$l.cxf")" --ratio "spectra@$l/convert@$l")
commands+=("spectra@$l" "\"$convert\" --quiet spectra-$l.cxf spectra.csv")

l=$(label "$yardstick_objects")
[ -n "$xmlwf" ] && options+=(--ratio "convert@$l/xmlwf@$l" --ratio "table@$l/xmlwf@$l")
[ -x "$reader" ] && [ -n "$xmlwf" ] && options+=(--ratio "reader@$l/xmlwf@$l")
options+=(--ratio "convert@$l/elementtree@$l" --ratio "convert@$l/elementtree-nogc@$l")
[ -n "$cxf2ti3" ] && options+=(--ratio "convert@$l/cxf2ti3@$l")
paired cxf "${options[@]}" "${commands[@]}"
cd - > /dev/null
finish

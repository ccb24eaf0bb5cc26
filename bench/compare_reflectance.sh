#!/usr/bin/env bash
# Reading L*a*b* computed from spectra against reading L*a*b* as written:
# `pigmora-convert --table` on a generated document of 100,000 objects that
# carry only a 31-band spectrum, and on the same objects carrying only Lab.
# Goal: no more than 1.3 x the time, peak memory no more than 4 x the document.
# Processor time is shown beside wall time: on a shared machine it is the
# steadier of the two.
# Usage: bench/compare_reflectance.sh [BUILD_DIR]   (OBJECTS=n for another size)
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

objects=${OBJECTS:-100000}
python3 "$here/generate_cxf.py" "$work/spectra.cxf" "$objects" spectrum
python3 "$here/generate_cxf.py" "$work/lab.cxf" "$objects" lab
echo "CxF3 documents of $objects objects: spectra only $(stat -c %s "$work/spectra.cxf") bytes," \
     "Lab only $(stat -c %s "$work/lab.cxf") bytes"

# run LABEL FILE: best wall and processor time of three runs, and peak memory
# against the file's size; leaves the processor time in LABEL_cpu.
run() {
    local label=$1 file=$2 wall="" cpu="" rss=0 timing
    timing=$(mktemp)
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %U %S %M" -o "$timing" "$convert" --quiet --table "$file" "$label.txt"
        read -r secs user system kb < "$timing"
        local used
        used=$(awk "BEGIN{print $user + $system}")
        if [ -z "$wall" ] || awk "BEGIN{exit !($secs < $wall)}"; then wall=$secs; fi
        if [ -z "$cpu" ] || awk "BEGIN{exit !($used < $cpu)}"; then cpu=$used; fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    rm -f "$timing"
    printf '%-8s %6.2f s wall %6.2f s processor   peak %7d KB (%.2f x input)\n' "$label" "$wall" "$cpu" "$rss" \
        "$(awk "BEGIN{print $rss*1024/$(stat -c %s "$file")}")"
    printf -v "${label}_cpu" '%s' "$cpu"
}

cd "$work"
run spectra spectra.cxf
run lab lab.cxf
awk -v num="$spectra_cpu" -v den="$lab_cpu" \
    'BEGIN{if (den > 0) printf "spectra / Lab processor time ratio: %.2f\n", num/den; else print "too fast to compare"}'

#!/usr/bin/env bash
# The CxF3 reader against the speed yardsticks, on generated documents of
# 100,000 colour objects carrying only Lab values, or only a 31-band
# spectrum: `pigmora-convert --table`, the core's reader alone
# (pigmora_cxf_table: load, read, write the same table), a short
# ElementTree script giving the same table, and ArgyllCMS cxf2ti3 (Debian
# argyll, which `scripts/setup.sh bench` installs) reading the Lab one.
# Goals for the reader: at most 0.15 x ElementTree and 0.4 x cxf2ti3 on the
# Lab document, peak memory at most 2 x the document, the spectra at most
# 1.3 x the Lab values.
# Usage: bench/compare_cxf.sh [BUILD_DIR]   (OBJECTS=n for another size)
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
reader=$(realpath "$build/bench/pigmora_cxf_table")

objects=${OBJECTS:-100000}
python3 "$here/generate_cxf.py" "$work/lab.cxf" "$objects" lab
python3 "$here/generate_cxf.py" "$work/spectra.cxf" "$objects" spectrum
lab_size=$(stat -c %s "$work/lab.cxf")
spectra_size=$(stat -c %s "$work/spectra.cxf")
echo "CxF3 documents of $objects objects: Lab only $lab_size bytes, spectra only $spectra_size bytes"

cd "$work"
measure pigmora-convert "$lab_size" "$convert" --quiet --table lab.cxf converted.txt
measure core-reader "$lab_size" "$reader" lab.cxf read.txt
measure elementtree "$lab_size" python3 "$here/cxf_extract.py" lab.cxf theirs.txt
cmp converted.txt theirs.txt && cmp read.txt theirs.txt && echo "tables identical"
if command -v cxf2ti3 > /dev/null; then
    measure cxf2ti3 "$lab_size" cxf2ti3 lab.cxf argyll
else
    echo "cxf2ti3: not installed (bash scripts/setup.sh bench)"
fi
measure core-reader-spectra "$spectra_size" "$reader" spectra.cxf spectra.txt

for clock in time cpu; do
    [ "$clock" = time ] && echo "wall time ratios:" || echo "processor time ratios:"
    eval "convert_t=\$pigmora_convert_$clock reader_t=\$core_reader_$clock et_t=\$elementtree_$clock"
    eval "spectra_t=\$core_reader_spectra_$clock argyll_t=\${cxf2ti3_$clock:-0}"
    ratio "  pigmora-convert / ElementTree" "$convert_t" "$et_t"
    ratio "  core reader / ElementTree" "$reader_t" "$et_t"
    [ "$argyll_t" != 0 ] && ratio "  core reader / cxf2ti3" "$reader_t" "$argyll_t"
    ratio "  core reader, spectra / Lab" "$spectra_t" "$reader_t"
done

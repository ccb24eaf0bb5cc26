#!/usr/bin/env bash
# Times `pigmora-convert --table` on a generated CxF3 document of 100,000
# colour objects against a short ElementTree script giving the same table,
# and reports peak memory against the document's size.
# Usage: bench/compare_cxf.sh [BUILD_DIR]   (OBJECTS=n for another size)
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

objects=${OBJECTS:-100000}
python3 "$here/generate_cxf.py" "$work/colours.cxf" "$objects"
size=$(stat -c %s "$work/colours.cxf")
echo "CxF3 document: $objects objects, $size bytes"

cd "$work"
measure pigmora-convert "$size" "$convert" --quiet --table colours.cxf ours.txt
measure elementtree "$size" python3 "$here/cxf_extract.py" colours.cxf theirs.txt
cmp ours.txt theirs.txt && echo "tables identical"
awk -v num="$elementtree_time" -v den="$pigmora_convert_time" 'BEGIN{if (den > 0) printf "elementtree / pigmora-convert time ratio: %.2f\n", num/den; else print "too fast to compare"}'

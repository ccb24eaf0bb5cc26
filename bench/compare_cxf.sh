#!/usr/bin/env bash
# Times `pigmora-convert --table` on a generated CxF3 document of 100,000
# colour objects against a short ElementTree script giving the same table,
# and reports peak memory against the document's size.
# Usage: bench/compare_cxf.sh [BUILD_DIR]   (OBJECTS=n for another size)
set -euo pipefail
build=${1:-build}
convert=$(realpath "$build/cli/pigmora-convert")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

objects=${OBJECTS:-100000}
python3 "$here/generate_cxf.py" "$work/colours.cxf" "$objects"
size=$(stat -c %s "$work/colours.cxf")
echo "CxF3 document: $objects objects, $size bytes"

. "$here/measure.sh"

cd "$work"
measure pigmora-convert "$size" "$convert" --quiet --table colours.cxf ours.txt
measure elementtree "$size" python3 "$here/cxf_extract.py" colours.cxf theirs.txt
cmp ours.txt theirs.txt && echo "tables identical"
awk "BEGIN{printf \"elementtree / pigmora-convert time ratio: %.2f\n\", $elementtree_time/$pigmora_convert_time}"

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

measure() { # label, command...: best wall time of three runs and peak RSS
    local label=$1; shift
    local best="" rss=0
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@"
        read -r secs kb < "$work/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    printf '%-16s %6.2f s   peak %7d KB (%.2f x document)\n' "$label" "$best" "$rss" \
        "$(awk "BEGIN{print $rss*1024/$size}")"
    eval "${label//-/_}_time=$best"
}

cd "$work"
measure pigmora-convert "$convert" --quiet --table colours.cxf ours.txt
measure elementtree python3 "$here/cxf_extract.py" colours.cxf theirs.txt
cmp ours.txt theirs.txt && echo "tables identical"
awk "BEGIN{printf \"elementtree / pigmora-convert time ratio: %.2f\n\", $elementtree_time/$pigmora_convert_time}"

# Sourced by the comparison scripts after they set `here` to bench/ and `build`:
# the converter's path, a scratch folder removed on exit, measure and generate_table.
convert=$(realpath "$build/cli/pigmora-convert")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure LABEL SIZE COMMAND...: prints the
# best wall time of three runs and the peak memory against SIZE bytes of input,
# and leaves the time in the variable LABEL_time (dashes become underscores).
measure() {
    local label=$1 size=$2; shift 2
    local best="" rss=0 timing
    timing=$(mktemp)
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$timing" "$@"
        read -r secs kb < "$timing"
        if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    rm -f "$timing"
    printf '%-16s %6.2f s   peak %7d KB (%.2f x input)\n' "$label" "$best" "$rss" \
        "$(awk "BEGIN{print $rss*1024/$size}")"
    printf -v "${label//-/_}_time" '%s' "$best"
}

# generate_table: a generated table of ROWS rows (a million unless ROWS says
# otherwise) at $work/table.txt; sets rows and size (its bytes).
generate_table() {
    rows=${ROWS:-1000000}
    python3 "$here/generate_table.py" "$work/table.txt" "$rows"
    size=$(stat -c %s "$work/table.txt")
}

# Sourced by the comparison scripts after they set `here` to bench/ and `build`:
# the converter's path, a scratch folder removed on exit, measure and generate_table.
convert=$(realpath "$build/cli/pigmora-convert")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure LABEL SIZE COMMAND...: prints the best wall time and the best
# processor time (user + system: on a shared machine the steadier of the
# two) of three runs, and the peak memory against SIZE bytes of input; leaves
# the times in the variables LABEL_time and LABEL_cpu (dashes become
# underscores).
measure() {
    local label=$1 size=$2; shift 2
    local best="" cpu="" rss=0 timing used
    timing=$(mktemp)
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %U %S %M" -o "$timing" "$@"
        read -r secs user system kb < "$timing"
        used=$(awk "BEGIN{print $user + $system}")
        if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
        if [ -z "$cpu" ] || awk "BEGIN{exit !($used < $cpu)}"; then cpu=$used; fi
        [ "$kb" -gt "$rss" ] && rss=$kb
    done
    rm -f "$timing"
    printf '%-18s %6.2f s wall %6.2f s processor   peak %7d KB (%.2f x input)\n' "$label" "$best" "$cpu" "$rss" \
        "$(awk "BEGIN{print $rss*1024/$size}")"
    printf -v "${label//-/_}_time" '%s' "$best"
    printf -v "${label//-/_}_cpu" '%s' "$cpu"
}

# ratio TEXT NUMERATOR DENOMINATOR: prints "TEXT: n.nn".
ratio() {
    awk -v text="$1" -v num="$2" -v den="$3" \
        'BEGIN{if (den > 0) printf "%s: %.2f\n", text, num/den; else printf "%s: too fast to compare\n", text}'
}

# generate_table: a generated table of ROWS rows (a million unless ROWS says
# otherwise) at $work/table.txt; sets rows and size (its bytes).
generate_table() {
    rows=${ROWS:-1000000}
    python3 "$here/generate_table.py" "$work/table.txt" "$rows"
    size=$(stat -c %s "$work/table.txt")
}

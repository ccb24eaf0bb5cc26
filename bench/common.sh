# Sourced by the comparison scripts after they set `here` to bench/ and `build`:
# the converter's path, a scratch folder removed on exit, the sizes and rounds
# of a run, and the helpers below.
#
# BENCH_QUICK=1 divides every default size by 10 and runs 3 rounds, for a run
# of a minute or two; ROUNDS=n sets the rounds. BENCH_RESULTS=FILE makes every
# paired run append its figures there, for bench/goals.py (compare.sh sets it).
convert=$(realpath "$build/cli/pigmora-convert")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rounds=${ROUNDS:-$([ "${BENCH_QUICK:-0}" = 1 ] && echo 3 || echo 7)}

# sizes DEFAULT...: the row counts of a comparison, each divided by 10 for a
# quick run. Each script takes a variable of its own (TEXT_ROWS="1000 10000")
# as given instead.
sizes() {
    local n
    for n in "$@"; do
        if [ "${BENCH_QUICK:-0}" = 1 ]; then echo $((n / 10)); else echo "$n"; fi
    done
}

# label N: 1000 -> 1k, 1000000 -> 1M, as the groups of paired.py are named.
label() {
    local n=$1
    if [ $((n % 1000000)) -eq 0 ]; then echo "$((n / 1000000))M"
    elif [ $((n % 1000)) -eq 0 ]; then echo "$((n / 1000))k"
    else echo "$n"
    fi
}

# paired SET ARGS...: bench/paired.py with the run's rounds, recorded under SET.
paired() {
    local set=$1; shift
    python3 "$here/paired.py" --rounds "$rounds" ${BENCH_RESULTS:+--record "$BENCH_RESULTS" --set "$set"} "$@"
}

# identical A B WHAT: says whether two outputs hold the same bytes; a
# difference is remembered and makes the script's exit status 1 (finish).
identical() {
    if cmp -s "$1" "$2"; then
        echo "outputs identical: $3"
    else
        echo "OUTPUTS DIFFER: $3 ($1 against $2)"
        echo "$3" >> "$work/differ"
    fi
}

finish() {
    [ ! -e "$work/differ" ]
}

# Sourced by the comparison scripts after they set `here` to bench/ and `build`:
# the converter's path, a scratch folder removed on exit, and generate_table.
convert=$(realpath "$build/cli/pigmora-convert")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# generate_table: a generated table of ROWS rows (a million unless ROWS says
# otherwise) at $work/table.txt; sets rows and size (its bytes).
generate_table() {
    rows=${ROWS:-1000000}
    python3 "$here/generate_table.py" "$work/table.txt" "$rows"
    size=$(stat -c %s "$work/table.txt")
}

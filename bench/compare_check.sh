#!/usr/bin/env bash
# --check against the plain conversion on the same generated table (a
# million rows unless ROWS says otherwise), side by side (paired, alternating
# rounds, medians): checking alone, checking with a report, and converting.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

generate_table
echo "--check against the conversion: $rows rows"

cd "$work"
# Exit status 4 (warnings found) is a normal end of --check.
python3 "$here/paired.py" --rounds "${ROUNDS:-5}" --size "$size" --allow-status 4 \
    --ratio check/convert --ratio check-report/convert \
    convert "\"$convert\" --quiet table.txt out.csv" \
    check "\"$convert\" --check --quiet table.txt" \
    check-report "\"$convert\" --check --quiet table.txt report.tsv"

#!/usr/bin/env bash
# --check against the plain conversion on the same generated table (a
# million rows unless ROWS says otherwise): checking alone, checking with a
# report, and converting. Best of three runs each.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

generate_table
echo "--check against the conversion: $rows rows"

cd "$work"
# Exit status 4 (warnings found) is a normal end of --check.
check=(sh -c '"$0" --check --quiet "$@" || [ $? -eq 4 ]' "$convert")
measure convert "$size" "$convert" --quiet table.txt out.csv
measure check "$size" "${check[@]}" table.txt
measure check-report "$size" "${check[@]}" table.txt report.tsv
awk -v c="$check_time" -v r="$check_report_time" -v p="$convert_time" 'BEGIN{
    if (p > 0) printf "check / convert: %.2f   check with report / convert: %.2f\n", c/p, r/p;
    else print "too fast to compare" }'

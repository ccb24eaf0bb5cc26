#!/usr/bin/env bash
# Until the window exists: converts the sample table with the command-line converter.
set -euo pipefail
build=${1:-build}
out=$(mktemp -d)/PANTONE_Color_Database.csv
"$build/cli/pigmora-convert" examples/sample-table.txt "$out"
echo "Converted examples/sample-table.txt to $out:"
cat "$out"

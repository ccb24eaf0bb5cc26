#!/usr/bin/env python3
"""Writes a PANTONE text table of N rows (default 1,000,000) for the benchmarks."""
import random
import sys

rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
random.seed(7)
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
    out.write("Name\tL*\ta*\tb*\n")
    for i in range(rows):
        suffix = ("C", "U", "CP", "TCX")[i % 4]
        out.write("PANTONE %d-%d %s\t%.2f\t%.2f\t%.2f\n" % (
            i // 1000, i % 1000, suffix,
            random.uniform(0, 100), random.uniform(-128, 127), random.uniform(-128, 127)))

#!/usr/bin/env python3
"""Writes a PANTONE colour file of N rows (default 1,000,000) for the benchmarks.

Usage: generate_table.py FILE [N] [table|cgats|spectral]

table (the default): a text table. cgats: the same rows, names and Lab
values as a CGATS.17 file (SAMPLE_ID, SAMPLE_NAME, LAB_L, LAB_A, LAB_B), so
both convert to the same bytes and their times per MB compare the readers.
spectral: the same names with a CMYK device value and a 36-band reflectance
spectrum (380-730 nm, 0-100) each, as Argyll's .ti3 measurement files carry
them, so its spec2cie can compute the same L*a*b* from the same file.
"""
import random
import sys

rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
kind = sys.argv[3] if len(sys.argv) > 3 else "table"
if kind not in ("table", "cgats", "spectral"):
    sys.exit(f"generate_table.py: unknown kind {kind!r}: table, cgats or spectral")
BANDS = range(380, 731, 10)
random.seed(7)


def name(i):
    return "PANTONE %d-%d %s" % (i // 1000, i % 1000, ("C", "U", "CP", "TCX")[i % 4])


with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
    w = out.write
    if kind == "table":
        w("Name\tL*\ta*\tb*\n")
        for i in range(rows):
            w("%s\t%.2f\t%.2f\t%.2f\n" % (
                name(i), random.uniform(0, 100), random.uniform(-128, 127), random.uniform(-128, 127)))
    elif kind == "cgats":
        w('CGATS.17\nORIGINATOR\t"Pigmora benchmark"\nNUMBER_OF_FIELDS\t5\nBEGIN_DATA_FORMAT\n'
          'SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t%d\nBEGIN_DATA\n' % rows)
        for i in range(rows):
            w('%d\t"%s"\t%.2f\t%.2f\t%.2f\n' % (
                i + 1, name(i), random.uniform(0, 100), random.uniform(-128, 127), random.uniform(-128, 127)))
        w("END_DATA\n")
    else:
        # spec2cie wants a device class and the device values its colour
        # representation names beside the spectrum.
        w('CTI3\n\nDESCRIPTOR "Pigmora benchmark"\nORIGINATOR "Pigmora benchmark"\n'
          'CREATED "2026-01-01"\nDEVICE_CLASS "OUTPUT"\nCOLOR_REP "CMYK_LAB"\n'
          'SPECTRAL_BANDS "%d"\nSPECTRAL_START_NM "%.6f"\nSPECTRAL_END_NM "%.6f"\n\n'
          'NUMBER_OF_FIELDS %d\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K %s\n'
          'END_DATA_FORMAT\n\nNUMBER_OF_SETS %d\nBEGIN_DATA\n' % (
              len(BANDS), BANDS[0], BANDS[-1], len(BANDS) + 6, " ".join("SPEC_%d" % nm for nm in BANDS), rows))
        for i in range(rows):
            w('%d "%s" %s %s\n' % (i + 1, name(i), " ".join("%.1f" % random.uniform(0, 100) for _ in range(4)),
                                   " ".join("%.4f" % random.uniform(0, 100) for _ in BANDS)))
        w("END_DATA\n")

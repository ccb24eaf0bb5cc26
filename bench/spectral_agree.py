#!/usr/bin/env python3
"""Whether pigmora-convert's CSV lines of a spectral .ti3 file and Argyll's
spec2cie output of the same file hold the same names in the same order and
L*a*b* values within 0.5 of each other. Not the same bytes (another file
form, and Argyll interpolates the spectrum its own way: on the generated
spectra, jagged from band to band, the two differ by up to about 0.2), but the
same colours: so spec2cie did the same work.

Usage: spectral_agree.py OURS.csv ARGYLL.ti3"""
import re
import sys

ours = [line.rstrip("\n").split(",") for line in open(sys.argv[1], encoding="utf-8-sig")]
text = open(sys.argv[2], encoding="utf-8").read()
fields = text.split("BEGIN_DATA_FORMAT")[1].split("END_DATA_FORMAT")[0].split()
at = [fields.index(f) for f in ("SAMPLE_NAME", "LAB_L", "LAB_A", "LAB_B")]
rows = text.split("BEGIN_DATA\n")[1].split("END_DATA")[0].splitlines()
# A quoted name holds blanks.
theirs = [[values[i].strip('"') for i in at] for values in (re.findall(r'"[^"]*"|\S+', row) for row in rows)]
if len(ours) != len(theirs) or any(o[0] != t[0] for o, t in zip(ours, theirs)):
    sys.exit(f"spectral Lab DIFFERS: {len(ours)} rows against spec2cie's {len(theirs)}, or other names")
worst = max(abs(float(a) - float(b)) for o, t in zip(ours, theirs) for a, b in zip(o[1:], t[1:]))
print(f"spectral Lab: the same {len(ours)} names as spec2cie's, values at most {worst:.3f} apart")
sys.exit(0 if worst <= 0.5 else "spectral Lab DIFFERS from spec2cie's by more than 0.5")

#!/usr/bin/env python3
"""Writes a CxF3 document of N named colour objects (default 100,000) for the benchmarks.

Usage: generate_cxf.py FILE [N] [full|spectrum|lab]

full (the default): each object carries what real exports carry besides its
Lab values: a creation date, a CMYK device colour and a 31-band reflectance
spectrum. spectrum: each object carries only a 31-band spectrum (400-700 nm),
so every row is computed from it. lab: each object carries only its Lab
values. The root start tag holds a second namespace declaration, as most
producers write it.
"""
import random
import sys

objects = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
kind = sys.argv[3] if len(sys.argv) > 3 else "full"
random.seed(7)
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
    w = out.write
    w('<?xml version="1.0" encoding="UTF-8"?>\n')
    w('<cc:CxF xmlns:cc="http://colorexchangeformat.com/CxF3-core" '
      'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n')
    w('\t<cc:FileInformation>\n\t\t<cc:Creator>Pigmora benchmark</cc:Creator>\n'
      '\t\t<cc:CreationDate>2026-01-01T00:00:00Z</cc:CreationDate>\n\t</cc:FileInformation>\n')
    w('\t<cc:Resources>\n\t\t<cc:ObjectCollection>\n')
    for i in range(objects):
        if kind != "full":
            name = '\t\t\t<cc:Object ObjectType="Standard" Name="PANTONE %d-%d C" Id="o%d">\n' % (
                i // 1000, i % 1000, i)
            if kind == "spectrum":
                colour = ('\t\t\t\t\t<cc:ReflectanceSpectrum StartWL="400">%s</cc:ReflectanceSpectrum>\n'
                          % " ".join("%.4f" % random.random() for _ in range(31)))
            else:
                colour = ('\t\t\t\t\t<cc:ColorCIELab>\n\t\t\t\t\t\t<cc:L>%.2f</cc:L>\n'
                          '\t\t\t\t\t\t<cc:A>%.2f</cc:A>\n\t\t\t\t\t\t<cc:B>%.2f</cc:B>\n'
                          '\t\t\t\t\t</cc:ColorCIELab>\n' % (
                              random.uniform(0, 100), random.uniform(-128, 127), random.uniform(-128, 127)))
            w(name + '\t\t\t\t<cc:ColorValues>\n' + colour + '\t\t\t\t</cc:ColorValues>\n\t\t\t</cc:Object>\n')
            continue
        spectrum = " ".join("%.7f" % random.random() for _ in range(31))
        w('\t\t\t<cc:Object ObjectType="Standard" Name="PANTONE %d-%d C" Id="o%d">\n'
          '\t\t\t\t<cc:CreationDate>2026-01-01T00:00:00Z</cc:CreationDate>\n'
          '\t\t\t\t<cc:ColorValues>\n'
          '\t\t\t\t\t<cc:ColorCIELab ColorSpecification="CS1">\n'
          '\t\t\t\t\t\t<cc:L>%.2f</cc:L>\n\t\t\t\t\t\t<cc:A>%.2f</cc:A>\n\t\t\t\t\t\t<cc:B>%.2f</cc:B>\n'
          '\t\t\t\t\t</cc:ColorCIELab>\n'
          '\t\t\t\t\t<cc:ColorCMYK ColorSpecification="CS2">\n'
          '\t\t\t\t\t\t<cc:Cyan>%.1f</cc:Cyan>\n\t\t\t\t\t\t<cc:Magenta>%.1f</cc:Magenta>\n'
          '\t\t\t\t\t\t<cc:Yellow>%.1f</cc:Yellow>\n\t\t\t\t\t\t<cc:Black>%.1f</cc:Black>\n'
          '\t\t\t\t\t</cc:ColorCMYK>\n'
          '\t\t\t\t\t<cc:ReflectanceSpectrum ColorSpecification="CS1" StartWL="400">%s'
          '</cc:ReflectanceSpectrum>\n'
          '\t\t\t\t</cc:ColorValues>\n\t\t\t</cc:Object>\n' % (
              i // 1000, i % 1000, i,
              random.uniform(0, 100), random.uniform(-128, 127), random.uniform(-128, 127),
              random.uniform(0, 100), random.uniform(0, 100), random.uniform(0, 100),
              random.uniform(0, 100), spectrum))
    w('\t\t</cc:ObjectCollection>\n\t</cc:Resources>\n</cc:CxF>\n')

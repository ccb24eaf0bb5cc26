#!/usr/bin/env python3
"""The same colour table as `pigmora-convert --table`, with xml.etree.ElementTree.

Usage: cxf_extract.py [--no-gc] DOCUMENT TABLE

--no-gc turns Python's garbage collector off first: with it on, most of the
time on a large document goes to the collector walking the tree's millions
of objects again and again, which says little about ElementTree itself.
"""
import gc
import sys
import xml.etree.ElementTree as ET

NS = "{http://colorexchangeformat.com/CxF3-core}"

arguments = sys.argv[1:]
if arguments[:1] == ["--no-gc"]:
    gc.disable()
    arguments = arguments[1:]
if len(arguments) != 2:
    sys.exit(__doc__.strip().splitlines()[2])
document, table = arguments
root = ET.parse(document).getroot()
rows = ["Name\tL*\ta*\tb*"]
for obj in root.find(NS + "Resources").find(NS + "ObjectCollection"):
    name = obj.get("Name")
    if name is None:
        continue
    lab = obj.find(NS + "ColorValues/" + NS + "ColorCIELab")
    rows.append("\t".join([name] + [lab.find(NS + v).text.strip() for v in "LAB"]))
with open(table, "w", encoding="utf-8-sig", newline="\n") as out:
    out.write("\n".join(rows) + "\n")

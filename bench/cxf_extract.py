#!/usr/bin/env python3
"""The same colour table as `pigmora-convert --table`, with xml.etree.ElementTree.

Usage: cxf_extract.py DOCUMENT TABLE
"""
import sys
import xml.etree.ElementTree as ET

NS = "{http://colorexchangeformat.com/CxF3-core}"

root = ET.parse(sys.argv[1]).getroot()
rows = ["Name\tL*\ta*\tb*"]
for obj in root.find(NS + "Resources").find(NS + "ObjectCollection"):
    name = obj.get("Name")
    if name is None:
        continue
    lab = obj.find(NS + "ColorValues/" + NS + "ColorCIELab")
    rows.append("\t".join([name] + [lab.find(NS + v).text.strip() for v in "LAB"]))
with open(sys.argv[2], "w", encoding="utf-8-sig", newline="\n") as out:
    out.write("\n".join(rows) + "\n")

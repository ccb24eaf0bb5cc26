#!/usr/bin/env python3
"""The layers of the core, as the includes of its files have them: each folder
of core/ includes only those below it (text and files at the bottom, then
model, read, check, wasatch, job), the public headers of core/include/pigmora/
include nothing but each other, and the front ends see the core through the
public ones alone: the converter (cli/) includes nothing else of ours, the
window (ui/, app/, its tests and its benchmark) nothing else but its own
headers and colour/, the colour science the core stands on too. Prints each
include that breaks a rule, and exits 1 when there is one.

usage: tests/layers/check_layers.py [SOURCE_ROOT]"""
import re
import sys
from pathlib import Path

# What the window's sources may include besides names of their own folder.
WINDOW_SOURCES = ["ui", "app", "tests/ui", "bench/gui_bench.cpp"]
WINDOW_INCLUDES = ("pigmora/", "ui/", "colour/")

# Bottom first; a folder may include those before it in this list.
CORE_ORDER = ["files", "text", "model", "read", "check", "wasatch", "job"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = ("*.h", "*.cpp", "*.inc")


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def files(folder):
    for pattern in SOURCES:
        yield from sorted(folder.rglob(pattern))


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
    core = root / "core"
    broken = []
    for path in files(core):
        relative = path.relative_to(core)
        where = relative.parts[0]
        for name in includes(path):
            if where == "include":
                if not name.startswith("pigmora/"):
                    broken.append(f"core/{relative}: a public header includes {name}")
                continue
            if name.startswith("pigmora/"):
                continue
            if not name.startswith("core/"):
                if name.startswith(("colour/",)) or "/" not in name:
                    continue
                broken.append(f"core/{relative}: includes {name} from outside the core")
                continue
            folder = name.split("/")[1]
            if folder not in CORE_ORDER or where not in CORE_ORDER:
                broken.append(f"core/{relative}: {name} is in no layer of the core")
            elif CORE_ORDER.index(folder) > CORE_ORDER.index(where):
                broken.append(f"core/{relative}: {where}/ includes {name}, a layer above it")
    for path in files(root / "cli"):
        for name in includes(path):
            if "/" in name and not name.startswith("pigmora/"):
                broken.append(f"cli/{path.name}: includes {name}: the converter sees the public headers alone")
    for place in WINDOW_SOURCES:
        where = root / place
        for path in ([where] if where.is_file() else files(where)):
            for name in includes(path):
                if "/" in name and not name.startswith(WINDOW_INCLUDES):
                    broken.append(f"{path.relative_to(root)}: includes {name}: "
                                  "the window sees the core's public headers alone")
    for line in broken:
        print(line)
    print(f"{len(broken)} includes across the layers" if broken else "the layers hold: every include points down")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The largest text table the page reads, checks, converts and downloads
within the module's memory: the browser's (2 GB), or a lower limit through
the page's memory-limit seam. Each size is tried in a page loaded afresh,
and the search halves the range between a size that worked and one that did
not until they are within --precision of each other. The page's words for a
table too large say "up to about" the memory divided by the bytes a table
byte takes (MEMORY_PER_TABLE_BYTE in web/site/main.js): this measures it.

usage: /usr/bin/python3 bench/web_memory.py [--limit MiB] [--form csv|special] [--low MB] [--high MB]
           [--precision 0.05] [--site build-web/site]"""
import argparse
import random
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "web"))
from browser import Browser, Server  # noqa: E402

MB = 1 << 20


def write_table(path, size):
    """A table of about size bytes, its rows those of bench/generate_table.py."""
    random.seed(7)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("Name\tL*\ta*\tb*\n")
        written = 0
        i = 0
        while written < size:
            block = "".join("PANTONE %d-%d %s\t%.2f\t%.2f\t%.2f\n" % (
                n // 1000, n % 1000, ("C", "U", "CP", "TCX")[n % 4],
                random.uniform(0, 100), random.uniform(-128, 127), random.uniform(-128, 127))
                for n in range(i, i + 50_000))
            out.write(block)
            written += len(block)
            i += 50_000


def fits(browser, url, table, form):
    """Whether the page read, checked, converted and downloaded the table;
    what it said otherwise."""
    browser.open(url)
    browser.pick_form(form)
    if browser.choose("file", table) != "opened":
        return False, browser.message()
    browser.wait_checks_ended(timeout=600)
    if browser.state() != "opened":
        return False, browser.message()
    if browser.convert() != "converted":
        return False, browser.message()
    name, data = browser.download(timeout=600)
    if not data:
        return False, f"{name}: nothing downloaded"
    return browser.state() == "converted", browser.message()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--limit", type=int, default=0, help="the module's memory in MiB (default: the browser's)")
    parser.add_argument("--form", choices=("csv", "special"), default="special")
    parser.add_argument("--low", type=float, help="a size in MB that fits (default: a tenth of the memory)")
    parser.add_argument("--high", type=float, help="a size in MB that does not (default: half the memory)")
    parser.add_argument("--precision", type=float, default=0.05)
    parser.add_argument("--site", type=Path, default=ROOT / "build-web" / "site")
    args = parser.parse_args()
    memory = args.limit or 2048
    low = args.low or memory / 10
    high = args.high or memory / 2
    server = Server(args.site)
    browser = Browser()
    url = server.url + (f"?memory-limit={args.limit}" if args.limit else "")
    try:
        with tempfile.TemporaryDirectory(prefix="pigmora-memory-") as folder:
            while high - low > low * args.precision:
                size = (low + high) / 2
                table = Path(folder) / f"table-{size:.0f}MB.txt"
                write_table(table, int(size * MB))
                started = time.monotonic()
                ok, words = fits(browser, url, table, args.form)
                table.unlink()
                print(f"{size:7.1f} MB: {'fits' if ok else 'too large'} ({time.monotonic() - started:.1f} s)"
                      + ("" if ok else f": {words}"), flush=True)
                if ok:
                    low = size
                else:
                    high = size
    finally:
        browser.quit()
        server.stop()
    print(f"memory {memory} MiB, {args.form} form: a table of {low:.0f} MB fits, {high:.0f} MB does not; "
          f"{memory / low:.2f} bytes of memory per byte of table")


if __name__ == "__main__":
    main()

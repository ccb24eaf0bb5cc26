#!/usr/bin/env python3
"""Writes docs/screenshot-page.png: the page in headless Chromium after it
converted examples/sample-table.txt, at a desktop size.

usage: /usr/bin/python3 tests/web/screenshot.py [--site build-web/site] [--out docs/screenshot-page.png]
make web-screenshot builds the page and runs it."""
import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from browser import ROOT, Browser, Server  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", type=Path, default=ROOT / "build-web" / "site")
    parser.add_argument("--out", type=Path, default=ROOT / "docs" / "screenshot-page.png")
    args = parser.parse_args()
    server = Server(args.site)
    browser = Browser(width=1400, height=1000)
    try:
        if browser.open(server.url) != "ready":
            raise SystemExit(f"the page did not start: {browser.message()}")
        browser.choose("file", ROOT / "examples" / "sample-table.txt")
        if browser.convert() != "converted":
            raise SystemExit(f"the sample table was not converted: {browser.message()}")
        browser.wait_checked()  # the swatches and warnings
        browser.set_viewport(1400, 1000)
        # The mouse rests nowhere and no control has the focus ring.
        browser.driver.execute_script("document.activeElement.blur()")
        browser.screenshot(args.out)
    finally:
        browser.quit()
        server.stop()
    print(f"Wrote {args.out}")


if __name__ == "__main__":
    main()

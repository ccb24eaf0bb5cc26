#!/usr/bin/env python3
"""Writes the page's pictures for the README, in Chromium:

- docs/screenshot-page.png: the page after it converted
  examples/sample-table.txt, at a desktop size;
- docs/screenshot-page-app.png: the same in an app window of its own (as
  installed: no tabs, no address bar), under Xvfb;
- docs/screenshot-page-saved.png: what Save says once the Save dialog was
  answered (here by a file of the origin-private file system);
- docs/screenshot-page-print.png: the first page of the swatch sheet the
  page prints, of a 144-row target;
- docs/screenshot-page-phone.png: the page on a phone after the conversion.

usage: /usr/bin/python3 tests/web/screenshot.py [--site build-web/site] [--docs docs]
make web-screenshot builds the page, installs Xvfb and Pillow (scripts/setup-web.sh --screenshot-tools)
and runs it."""
import argparse
import base64
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from browser import ROOT, Browser, Server  # noqa: E402

SAMPLE = ROOT / "examples" / "sample-table.txt"


def converted(browser, table=SAMPLE):
    browser.choose("file", table)
    if browser.convert() != "converted":
        raise SystemExit(f"{table.name} was not converted: {browser.message()}")
    browser.wait_checked()  # the swatches and warnings


def still(browser):
    # The top of the page; the mouse rests nowhere and no control has the focus ring.
    browser.driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0)")
    time.sleep(0.2)


def table_of_144(folder):
    rows = [f"PANTONE {n}-{n * 7 % 1000:03d} TCX\t{25 + (n * 37) % 70:.2f}\t{(n * 29) % 140 - 70:.2f}"
            f"\t{(n * 53) % 140 - 70:.2f}" for n in range(1, 145)]
    path = folder / "target-144.txt"
    path.write_text("Name\tL*\ta*\tb*\n" + "\n".join(rows) + "\n", encoding="utf-8")
    return path


def desktop_pictures(server, docs, folder):
    browser = Browser(width=1400, height=1000)
    try:
        if browser.open(server.url) != "ready":
            raise SystemExit(f"the page did not start: {browser.message()}")
        converted(browser)
        browser.set_viewport(1400, 1000)
        still(browser)
        browser.screenshot(docs / "screenshot-page.png")

        browser.save()
        still(browser)
        browser.screenshot(docs / "screenshot-page-saved.png")

        converted(browser, table_of_144(folder))
        pdf = folder / "sheet.pdf"
        pdf.write_bytes(base64.b64decode(browser.driver.execute_cdp_cmd("Page.printToPDF", {})["data"]))
        subprocess.run(["pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", str(pdf),
                        str(docs / "screenshot-page-print")], check=True)

        browser.driver.refresh()
        browser.wait_settled(0)
        browser.set_viewport(390, 844, 2)
        converted(browser)
        still(browser)
        browser.screenshot(docs / "screenshot-page-phone.png")
    finally:
        browser.quit()


def app_window_picture(server, docs):
    """The page in a window of its own, as the installed app opens, on a
    screen of Xvfb's: the picture is of that window."""
    from PIL import ImageGrab

    display = ":87"
    screen = subprocess.Popen(["Xvfb", display, "-screen", "0", "1400x900x24", "-nolisten", "tcp"])
    saved_display = os.environ.get("DISPLAY")
    try:
        time.sleep(1)
        os.environ["DISPLAY"] = display
        browser = Browser(width=1280, height=800, app=server.url)
        try:
            browser.wait_settled(0)
            converted(browser)
            still(browser)
            ImageGrab.grab(bbox=(0, 0, 1280, 800), xdisplay=display).save(docs / "screenshot-page-app.png")
        finally:
            browser.quit()
    finally:
        if saved_display is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = saved_display
        screen.terminate()
        screen.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", type=Path, default=ROOT / "build-web" / "site")
    parser.add_argument("--docs", type=Path, default=ROOT / "docs")
    args = parser.parse_args()
    server = Server(args.site)
    try:
        with tempfile.TemporaryDirectory(prefix="pigmora-pictures-") as folder:
            desktop_pictures(server, args.docs, Path(folder))
        app_window_picture(server, args.docs)
    finally:
        server.stop()
    print(f"Wrote the page's pictures to {args.docs}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The page against the Linux converter on one generated table (100,000 rows
by default), paired round by round: each round times the page and the
converter back to back (every other round the converter first), so a round's
slowdown falls on both, and each ratio is the median of the rounds' own:

- the page in headless Chromium, from choosing the file to the lines shown:
  Convert is pressed as soon as it can be, as a person in a hurry would
  (--after-table: once the table is shown); also the parts (choose to table
  shown, Convert to lines shown) and when the checks of every row had come in;
  the file is chosen once the module has started;
- pigmora-convert on the same file, the process from start to exit, and
  with --check and a report (the work the page does beside the conversion);
- the page's start: from the navigation to the end of the frame that shows
  it ready to choose a file, beside a blank page from the same server in the
  same round, on a first visit (a server of a new address: nothing kept, no
  service worker) and on a later one (served by its service worker);

with --baseline SITE (the site of the last build) the same for that site in
each round, beside this one; then each round's figures and ratios, their
medians, the page's saved bytes against the converter's, and the size of the
module and the scripts after gzip.

usage: /usr/bin/python3 bench/web_compare.py [--rows N] [--rounds N] [--pause SECONDS] [--after-table]
           [--site build-web/site] [--baseline SITE] [--convert build/cli/pigmora-convert]
make web-bench builds both and runs it (WEB_BENCH_BASELINE=SITE for --baseline)."""
import argparse
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "web"))
from browser import Browser, Server  # noqa: E402

# Timestamps taken in the page itself: a listener on the document sees the
# choice before the page's own, and a state is shown once the next frame is
# drawn: a task posted from that frame's callback runs then (the start of
# the frame after, which this once took, adds up to a frame's time that is
# no work of the page's). Convert is pressed the moment it can be (it can
# while the file is read), or with --after-table once the table is shown.
HOOKS = """
window.benchTimes = {};
const convert = document.getElementById('convert');
const marked = new Set(); // each state's first time only
const mark = (name, then) => {
  if (marked.has(name)) return;
  marked.add(name);
  requestAnimationFrame(() => setTimeout(() => {
    window.benchTimes[name] = performance.now();
    if (then) then();
  }));
};
const press = () => {
  if (window.benchTimes.convert) return;
  window.benchTimes.convert = performance.now();
  convert.click();
};
document.addEventListener('change', (e) => {
  if (e.target.id === 'file') window.benchTimes.chosen = performance.now();
}, { capture: true });
new MutationObserver(() => {
  if (!convert.disabled && !AFTER_TABLE) press();
}).observe(convert, { attributes: true, attributeFilter: ['disabled'] });
new MutationObserver(() => {
  const state = document.body.dataset.state;
  if (state === 'opened' || state === 'converting' || state === 'converted') {
    mark('opened', () => {
      if (AFTER_TABLE) press();
    });
  }
  if (state === 'converted') mark('converted');
  if (document.body.dataset.checks === 'done') mark('checked');
}).observe(document.body, { attributes: true, attributeFilter: ['data-step', 'data-checks'] });
"""


# The end of the frame that shows the page ready to choose a file
# (data-state "ready"), or a blank page, from the navigation's start: set
# before the page's own scripts run. (A task posted from a frame's callback
# runs once the frame is drawn.)
READY_HOOK = """
window.benchReady = null;
const shown = () => requestAnimationFrame(() => setTimeout(() => {
  if (window.benchReady === null) window.benchReady = performance.now();
}));
if (location.pathname.endsWith('/blank.html')) {
  document.addEventListener('DOMContentLoaded', shown);
} else {
  const watch = new MutationObserver(() => {
    if (document.body?.dataset.state !== 'ready') return;
    watch.disconnect();
    shown();
  });
  watch.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-state'] });
}
"""
BLANK_PAGE = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Blank</title></head><body></body></html>\n"
# The module has started: a file chosen now is read at once. (A build whose
# page says it is ready only then has no data-core.)
STARTED = """
const body = document.body;
return body.dataset.core === 'started' || (body.dataset.state === 'ready' && !('core' in body.dataset)
  && !document.getElementById('file').disabled);"""


def with_blank(site, folder):
    """The site's files (links to them) and a blank page, in a folder to serve."""
    folder.mkdir()
    for path in site.iterdir():
        os.symlink(path.resolve(), folder / path.name)
    (folder / "blank.html").write_text(BLANK_PAGE, encoding="utf-8")
    return folder


def ready_time(browser, url):
    browser.driver.get(url)
    for _ in range(3000):
        ready = browser.driver.execute_script("return window.benchReady")
        if ready is not None:
            return ready / 1000
        time.sleep(0.005)
    raise SystemExit(f"{url}: not ready: {browser.state()}: {browser.message()}")


def start_round(browser, folder):
    """Seconds to the frame that shows: a blank page, the page on a first
    visit, a blank page again and the page on a later visit; from a server
    of its own, whose address the browser has not seen."""
    server = Server(folder)
    try:
        return start_times(browser, server)
    finally:
        server.stop()


def start_times(browser, server):
    times = [ready_time(browser, server.url + "blank.html"), ready_time(browser, server.url)]
    # The service worker has the files once it is in control.
    for _ in range(2000):
        if browser.driver.execute_script("return Boolean(navigator.serviceWorker && navigator.serviceWorker.controller)"):
            break
        if not browser.driver.execute_script("return Boolean(document.querySelector('link[rel=\"manifest\"]'))"):
            break  # a build without one
        time.sleep(0.005)
    times += [ready_time(browser, server.url + "blank.html"), ready_time(browser, server.url)]
    return times


def page_round(browser, url, table, pause, after_table):
    """Seconds from the choice to: the lines shown, the table shown, and
    the checks in; and from pressing Convert to the lines shown."""
    browser.open(url)
    for _ in range(3000):
        if browser.driver.execute_script(STARTED):
            break
        time.sleep(0.005)
    time.sleep(pause)
    browser.driver.execute_script(HOOKS.replace("AFTER_TABLE", "true" if after_table else "false"))
    browser.choose("file", table)
    times = {}
    for _ in range(1000):
        times = browser.driver.execute_script("return window.benchTimes")
        if "converted" in times and "checked" in times:
            break
        time.sleep(0.01)
    else:
        raise SystemExit(f"the page did not convert the table: {browser.state()}: {browser.message()}")
    chosen = times["chosen"]
    return ((times["converted"] - chosen) / 1000, (times["opened"] - chosen) / 1000,
            (times["checked"] - chosen) / 1000, (times["converted"] - times["convert"]) / 1000)


def native_round(convert, table, out, *options):
    start = time.perf_counter()
    subprocess.run([convert, "--quiet", *options, str(table), str(out)], check=True)
    return time.perf_counter() - start


def native_pair(convert, table, folder):
    """The converter's conversion, then its --check with a report."""
    return (native_round(convert, table, folder / "native.csv"),
            native_round(convert, table, folder / "report.tsv", "--check"))


def gzipped(paths):
    return sum(len(gzip.compress(p.read_bytes(), 9)) for p in paths)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--site", type=Path, default=ROOT / "build-web" / "site")
    parser.add_argument("--baseline", type=Path, help="the site of the last build, measured beside this one")
    parser.add_argument("--convert", default=str(ROOT / "build" / "cli" / "pigmora-convert"))
    parser.add_argument("--pause", type=float, default=0.0,
                        help="seconds between the module's start and the choice of the file (a person takes a "
                             "few); by default none, so the page's start-up work is still going on")
    parser.add_argument("--after-table", action="store_true",
                        help="press Convert once the table is shown, not the moment it can be pressed")
    args = parser.parse_args()
    sites = [("this build", args.site)] + ([("last build", args.baseline)] if args.baseline else [])

    with tempfile.TemporaryDirectory(prefix="pigmora-web-bench-") as folder:
        folder = Path(folder)
        table = folder / "table.txt"
        native_out = folder / "native.csv"
        subprocess.run([sys.executable, str(ROOT / "bench" / "generate_table.py"), str(table), str(args.rows)],
                       check=True)
        print(f"table: {args.rows:,} rows, {table.stat().st_size:,} bytes")
        servers = [Server(site) for _, site in sites]
        served = [with_blank(site, folder / f"site-{n}") for n, (_, site) in enumerate(sites)]
        browser = Browser()
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": READY_HOOK})
        try:
            # rounds[site] = [(page, table, checks, Convert, native, --check, blank, first, blank, later), ...]
            rounds = [[] for _ in sites]
            for number in range(args.rounds):
                order = list(enumerate(servers))
                if number % 2:
                    order.reverse()
                for index, server in order:
                    if number % 2 == 0:
                        in_page = page_round(browser, server.url, table, args.pause, args.after_table)
                        by_converter = native_pair(args.convert, table, folder)
                    else:
                        by_converter = native_pair(args.convert, table, folder)
                        in_page = page_round(browser, server.url, table, args.pause, args.after_table)
                    rounds[index].append(in_page + by_converter + tuple(start_round(browser, served[index])))
            browser.open(servers[0].url)
            browser.choose("file", table)
            browser.convert()
            name, data = browser.save()
            same = data == native_out.read_bytes()
        finally:
            browser.quit()
            for server in servers:
                server.stop()

    median = statistics.median
    for (label, site), measured in zip(sites, rounds):
        print(f"\n{label}: {site}")
        print(f"{'round':>5} {'page':>8} {'table':>8} {'Convert':>8} {'checks':>8} {'native':>8} {'--check':>8}"
              f" {'blank':>7} {'ready 1st':>9} {'blank':>7} {'ready':>7} {'page/native':>12} {'ready/blank':>12}"
              "   (ms; page: from choosing the file; ready: from the navigation, on a first and a later visit)")
        for number, r in enumerate(measured, 1):
            print(f"{number:>5} " + " ".join(f"{v * 1000:8.1f}" for v in r[:6])
                  + " " + " ".join(f"{v * 1000:7.1f}" if i % 2 == 0 else f"{v * 1000:9.1f}" if i == 1 else f"{v * 1000:7.1f}"
                                   for i, v in enumerate(r[6:]))
                  + f" {r[0] / r[4]:12.2f} {r[7] / r[6]:5.2f} {r[9] / r[8]:6.2f}")
        page, opened, checks, converted, native, checked, blank1, first, blank2, later = (
            [r[i] for r in measured] for i in range(10))
        print(f"page:   {median(page) * 1000:8.1f} ms  from choosing the file to the lines shown (table shown "
              f"{median(opened) * 1000:.1f} ms, Convert to lines shown {median(converted) * 1000:.1f} ms; the checks "
              f"of every row in at {median(checks) * 1000:.1f} ms), medians of {args.rounds}")
        print(f"native: {median(native) * 1000:8.1f} ms  (pigmora-convert, the whole process)")
        # The page also checks every row and colours its swatch when the file
        # is chosen (beside the conversion), which the converter does with --check only.
        print(f"native --check: {median(checked) * 1000:8.1f} ms  (the checks and colours of every row, the report)")
        print(f"ready to choose: first visit {median(first) * 1000:.1f} ms (blank page {median(blank1) * 1000:.1f} ms), "
              f"later visit {median(later) * 1000:.1f} ms (blank page {median(blank2) * 1000:.1f} ms)")
        for what, ratios in (("page / native", [p / n for p, n in zip(page, native)]),
                             ("page's checks in / native --check", [c / n for c, n in zip(checks, checked)]),
                             ("ready to choose / blank page, first visit", [f / b for f, b in zip(first, blank1)]),
                             ("ready to choose / blank page, later visit", [f / b for f, b in zip(later, blank2)])):
            print(f"{what}: {median(ratios):.2f} (the median of the rounds' ratios; rounds {min(ratios):.2f}–{max(ratios):.2f})")
    print(f"\nsaved {name}: {'identical to' if same else 'DIFFERENT FROM'} the converter's output")
    module = [args.site / "pigmora.wasm", args.site / "pigmora.js"]
    scripts = module + sorted(args.site.glob("*.js"))
    print(f"gzip -9: module (.wasm and its script) {gzipped(module):,} bytes; "
          f"with the page's scripts {gzipped(set(scripts)):,} bytes")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())

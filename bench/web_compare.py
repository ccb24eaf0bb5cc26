#!/usr/bin/env python3
"""The page against the Linux converter on one generated table (100,000 rows
by default), paired round by round: each round times the page and the
converter back to back (every other round the converter first), so a round's
slowdown falls on both, and each ratio is the median of the rounds' own:

- the page in headless Chromium, from choosing the file to the lines shown:
  Convert is pressed as soon as it can be, as a person in a hurry would
  (--after-table: once the table is shown); also the parts (choose to table
  shown, Convert to lines shown) and when the checks of every row had come in;
- pigmora-convert on the same file, the process from start to exit, and
  with --check and a report (the work the page does beside the conversion);

then each round's figures and ratios, their medians, the page's downloaded
bytes against the converter's, and the size of the module and the scripts
after gzip.

usage: /usr/bin/python3 bench/web_compare.py [--rows N] [--rounds N] [--pause SECONDS] [--after-table]
           [--site build-web/site] [--convert build/cli/pigmora-convert]
make web-bench builds both and runs it."""
import argparse
import gzip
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
# choice before the page's own, and the frame after a state is the one that
# shows it. Convert is pressed the moment it can be (it can while the file
# is read), or with --after-table in the frame after the one that showed
# the table.
HOOKS = """
window.benchTimes = {};
const convert = document.getElementById('convert');
const marked = new Set(); // each state's first time only
const mark = (name, then) => {
  if (marked.has(name)) return;
  marked.add(name);
  requestAnimationFrame(() => requestAnimationFrame(() => {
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


def page_round(browser, url, table, pause, after_table):
    """Seconds from the choice to: the lines shown, the table shown, and
    the checks in; and from pressing Convert to the lines shown."""
    browser.open(url)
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
    parser.add_argument("--convert", default=str(ROOT / "build" / "cli" / "pigmora-convert"))
    parser.add_argument("--pause", type=float, default=0.0,
                        help="seconds between the page saying it is ready and the choice of the file (a person "
                             "takes a few); by default none, so the page's start-up work is still going on")
    parser.add_argument("--after-table", action="store_true",
                        help="press Convert once the table is shown, not the moment it can be pressed")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="pigmora-web-bench-") as folder:
        table = Path(folder) / "table.txt"
        native_out = Path(folder) / "native.csv"
        subprocess.run([sys.executable, str(ROOT / "bench" / "generate_table.py"), str(table), str(args.rows)],
                       check=True)
        print(f"table: {args.rows:,} rows, {table.stat().st_size:,} bytes")
        server = Server(args.site)
        browser = Browser()
        try:
            rounds = []
            for number in range(args.rounds):
                if number % 2 == 0:
                    in_page = page_round(browser, server.url, table, args.pause, args.after_table)
                    by_converter = native_pair(args.convert, table, Path(folder))
                else:
                    by_converter = native_pair(args.convert, table, Path(folder))
                    in_page = page_round(browser, server.url, table, args.pause, args.after_table)
                rounds.append(in_page + by_converter)
            name, data = browser.save()
            same = data == native_out.read_bytes()
        finally:
            browser.quit()
            server.stop()

    median = statistics.median
    print(f"{'round':>5} {'page':>9} {'table':>9} {'Convert':>9} {'checks':>9} {'native':>9} {'--check':>9}"
          f" {'page/native':>12} {'checks/--check':>15}   (ms; page: from choosing the file, Convert: to the lines shown)")
    for number, (total, opened, checks, converted, native, checked) in enumerate(rounds, 1):
        print(f"{number:>5} {total * 1000:9.1f} {opened * 1000:9.1f} {converted * 1000:9.1f} {checks * 1000:9.1f}"
              f" {native * 1000:9.1f} {checked * 1000:9.1f} {total / native:12.2f} {checks / checked:15.2f}")
    page, opened, checks, converted, native, checked = ([r[i] for r in rounds] for i in range(6))
    print(f"page:   {median(page) * 1000:8.1f} ms  from choosing the file to the lines shown (table shown "
          f"{median(opened) * 1000:.1f} ms, Convert to lines shown {median(converted) * 1000:.1f} ms; the checks "
          f"of every row in at {median(checks) * 1000:.1f} ms), medians of {args.rounds}")
    print(f"native: {median(native) * 1000:8.1f} ms  (pigmora-convert, the whole process)")
    # The page also checks every row and colours its swatch when the file
    # is chosen (beside the conversion), which the converter does with --check only.
    print(f"native --check: {median(checked) * 1000:8.1f} ms  (the checks and colours of every row, the report)")
    for what, ratios in (("page / native", [p / n for p, n in zip(page, native)]),
                         ("page's checks in / native --check", [c / n for c, n in zip(checks, checked)])):
        print(f"{what}: {median(ratios):.2f} (the median of the rounds' ratios; rounds {min(ratios):.2f}–{max(ratios):.2f})")
    print(f"download {name}: {'identical to' if same else 'DIFFERENT FROM'} the converter's output")
    module = [args.site / "pigmora.wasm", args.site / "pigmora.js"]
    scripts = module + [args.site / n for n in ("main.js", "lineview.js", "worker.js")]
    print(f"gzip -9: module (.wasm and its script) {gzipped(module):,} bytes; "
          f"with the page's scripts {gzipped(scripts):,} bytes")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())

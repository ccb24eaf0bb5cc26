#!/usr/bin/env python3
"""The goals of the converter's speed and memory, each with the figure
measured in this run of `make bench` and whether it is met: a table at the
end of bench/compare.sh, read from what bench/paired.py recorded.

A time ratio is the median of the paired rounds' own ratios (both commands
ran in the same rounds, so a round's slowdown cancels out); a memory ratio is
the peak that GNU time saw against the input's bytes.

usage: goals.py [--scale N] RESULTS
--scale N judges each goal at its rows divided by N (BENCH_QUICK=1 runs a
tenth of every size: --scale 10)."""
import argparse
import json
import statistics
import sys


def label(rows):
    for unit, word in ((1_000_000, "M"), (1000, "k")):
        if rows % unit == 0:
            return f"{rows // unit} {word}"
    return str(rows)


class Results:
    def __init__(self, path):
        self.runs = {}
        with open(path, encoding="utf-8") as f:
            for line in f:
                run = json.loads(line)
                self.runs[(run["set"], run["name"], run["rows"])] = run

    def get(self, set_name, name, rows):
        run = self.runs.get((set_name, name, rows))
        if run is None:
            raise LookupError(f"{set_name}: {name} at {label(rows)} rows was not run")
        return run

    def time_ratio(self, top, bottom, factor=1.0):
        """top and bottom are (set, name, rows); the ratio's median and range."""
        a, b = self.get(*top), self.get(*bottom)
        if len(a["wall"]) != len(b["wall"]) or a["set"] != b["set"]:
            raise LookupError(f"{a['name']} and {b['name']} did not run in the same rounds")
        ratios = [x / y * factor for x, y in zip(a["wall"], b["wall"])]
        return statistics.median(ratios), min(ratios), max(ratios)

    def memory_ratio(self, run):
        r = self.get(*run)
        if not r["size"]:
            raise LookupError(f"{r['name']}: the input's size was not recorded")
        return r["peak"] / r["size"], None, None

    def per_mb_ratio(self, top, bottom):
        """top's time per input byte against bottom's."""
        a, b = self.get(*top), self.get(*bottom)
        return self.time_ratio(top, bottom, b["size"] / a["size"])


def goals(results, scale):
    def rows(n):
        return n // scale

    text = lambda name, n: ("text", name, rows(n))  # noqa: E731
    m, ten_m = label(rows(1_000_000)), label(rows(10_000_000))
    return [
        ("1", f"checks on / --quiet, text table of {m} rows", 1.15,
         lambda: results.time_ratio(text("checks", 1_000_000), text("quiet", 1_000_000))),
        ("1", f"checks on / --quiet, {ten_m} rows", 1.15,
         lambda: results.time_ratio(text("checks", 10_000_000), text("quiet", 10_000_000))),
        ("1", f"checks on, {ten_m} rows / {m} rows", 10.5,
         lambda: results.time_ratio(text("checks", 10_000_000), text("checks", 1_000_000))),
        ("2", f"--check INPUT REPORT / checks on, {m} rows", 1.3,
         lambda: results.time_ratio(text("check-report", 1_000_000), text("checks", 1_000_000))),
        ("3", f"spectral CGATS, {label(rows(100_000))} rows / {label(rows(10_000))} rows", 10.5,
         lambda: results.time_ratio(("spectral", "spectral", rows(100_000)), ("spectral", "spectral", rows(10_000)))),
        ("3", f"spectral CGATS of {label(rows(100_000))} rows: peak memory / file", 1.5,
         lambda: results.memory_ratio(("spectral", "spectral", rows(100_000)))),
        ("3", f"Lab-only CGATS of {m} rows: peak memory / file", 1.5,
         lambda: results.memory_ratio(("cgats", "cgats", rows(1_000_000)))),
        ("3", f"Lab-only CGATS / text table, time per MB, {m} rows", 2.5,
         lambda: results.per_mb_ratio(("cgats", "cgats", rows(1_000_000)), ("cgats", "table", rows(1_000_000)))),
        ("4", f"CxF3 / xmlwf, {label(rows(100_000))} Lab-only objects", 1.5,
         lambda: results.time_ratio(("cxf", "convert", rows(100_000)), ("cxf", "xmlwf", rows(100_000)))),
        ("5", f"--quiet / dd conv=fsync, {ten_m} rows", 2.0,
         lambda: results.time_ratio(text("quiet", 10_000_000), text("dd", 10_000_000))),
        ("5", f"--quiet / cp, {ten_m} rows", 2.5,
         lambda: results.time_ratio(text("quiet", 10_000_000), text("cp", 10_000_000))),
        ("5", f"--quiet, {ten_m} rows: peak memory / input", 1.2,
         lambda: results.memory_ratio(text("quiet", 10_000_000))),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("results")
    args = parser.parse_args()
    results = Results(args.results)
    print("goals, measured in this run (time: the median of the paired rounds' ratios, their range after it;"
          " memory: GNU time's peak against the input's bytes)")
    if args.scale != 1:
        print(f"at 1/{args.scale} of the goals' sizes: a quick look, no verdict on the goals themselves")
    print(f"{'item':<5}{'goal':<58}{'measured':>9}{'target':>10}   {'':<9}")
    met_count = measured_count = 0
    for item, goal, target, measure in goals(results, args.scale):
        try:
            value, low, high = measure()
        except LookupError as e:
            print(f"{item:<5}{goal:<58}{'-':>9}{'≤ ' + format(target, '.2f'):>10}   not measured ({e})")
            continue
        measured_count += 1
        met = value <= target
        met_count += met
        spread = f"  (rounds {low:.2f}–{high:.2f})" if low is not None else ""
        # A figure that rounds to its target shows the digit that decides.
        shown = f"{value:.2f}" if f"{value:.2f}" != f"{target:.2f}" else f"{value:.3f}"
        print(f"{item:<5}{goal:<58}{shown:>9}{'≤ ' + format(target, '.2f'):>10}   "
              f"{'met' if met else 'not met':<9}{spread}")
    print(f"{met_count} of {measured_count} goals met")
    return 0


if __name__ == "__main__":
    sys.exit(main())

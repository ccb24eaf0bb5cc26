#!/usr/bin/env python3
"""Times commands side by side: each round runs every command once, in turn,
so a busy machine slows them alike; reports the median wall time, the peak
memory of each (against an input size) and the ratios asked for.

usage: paired.py [--rounds N] [--size BYTES] [--ratio A/B ...] NAME COMMAND [NAME COMMAND ...]
COMMAND is run by sh in the current folder; its output is thrown away."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(command):
    # GNU time measures the peak: a child of this Python would start its count
    # at Python's own size.
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        code = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", peak.name, "sh", "-c", command],
                              stdout=subprocess.DEVNULL).returncode
        seconds = time.perf_counter() - start
        kilobytes, user, system = peak.read().split()[-3:]
    return seconds, int(kilobytes) * 1024, float(user) + float(system), code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--size", type=int, default=0, help="input bytes, for the memory ratio")
    parser.add_argument("--ratio", action="append", default=[], help="NAME/NAME")
    parser.add_argument("--allow-status", type=int, action="append", default=[0])
    parser.add_argument("pairs", nargs="+")
    args = parser.parse_args()
    if len(args.pairs) % 2:
        parser.error("each command needs a name")
    commands = list(zip(args.pairs[::2], args.pairs[1::2]))
    times = {name: [] for name, _ in commands}
    processor = {name: [] for name, _ in commands}
    peaks = {name: 0 for name, _ in commands}
    for _ in range(args.rounds):
        for name, command in commands:
            seconds, peak, used, code = run(command)
            if code not in args.allow_status:
                sys.exit(f"paired.py: {name} exited with {code}: {command}")
            times[name].append(seconds)
            processor[name].append(used)
            peaks[name] = max(peaks[name], peak)
    medians = {name: statistics.median(values) for name, values in times.items()}
    # Processor time (user and system) is steadier than wall time on a shared
    # machine, but counts work done beside the wait as well.
    cpu = {name: statistics.median(values) for name, values in processor.items()}
    for name, command in commands:
        memory = f"  ({peaks[name] / args.size:.2f} x input)" if args.size else ""
        print(f"{name:<22} median {medians[name]:7.3f} s wall {cpu[name]:7.3f} s processor"
              f"  peak {peaks[name] / 1e6:8.1f} MB{memory}")
        print(f"{'':<22} $ {command}")
    for ratio in args.ratio:
        top, bottom = ratio.split("/")
        print(f"ratio {top} / {bottom}: {medians[top] / medians[bottom]:.2f} wall, "
              f"{cpu[top] / cpu[bottom]:.2f} processor")


if __name__ == "__main__":
    main()

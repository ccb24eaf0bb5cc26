#!/usr/bin/env python3
"""Times commands side by side: each round runs every command once, in turn
(every other round in the reverse order), so a busy machine slows them alike
and no command always follows the same one; reports the median wall time,
the median processor time, the peak memory of each (against its input's
size) and the ratios asked for, each ratio the median of the rounds' own.

usage: paired.py [--rounds N] [--size [GROUP=]BYTES ...] [--rows GROUP=N ...]
                 [--ratio A/B ...] [--allow-status N ...] [--record FILE --set NAME]
                 NAME COMMAND [NAME COMMAND ...]

COMMAND is run by sh in the current folder; its output is thrown away.
A NAME may end in @GROUP (quiet@1M): commands of one GROUP read one input,
whose bytes --size GROUP=BYTES gives (--size NAME@GROUP=BYTES for one
command whose input differs) and whose rows --rows GROUP=N gives;
with rows, a grid of the medians follows, one line a command and one column
a group, with the growth of the time per 10 x the rows between neighbours.
--record appends one JSON line a command to FILE for bench/goals.py."""
import argparse
import json
import math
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


def split(name):
    base, _, group = name.partition("@")
    return base, group


def paired_ratio(tops, bottoms, power=1.0):
    """The median of the rounds' own ratios, and their range: a round's
    slowdown cancels out of its ratio."""
    ratios = [(t / b) ** power for t, b in zip(tops, bottoms)]
    return statistics.median(ratios), min(ratios), max(ratios)


def growth(times, rows, groups, base):
    """Per neighbouring groups of base: the median over rounds of the time's
    growth for 10 x the rows, (t2 / t1) ^ (1 / decades)."""
    present = [g for g in groups if f"{base}@{g}" in times and g in rows]
    steps = []
    for small, large in zip(present, present[1:]):
        decades = math.log10(rows[large] / rows[small])
        if decades <= 0:
            continue
        value, _, _ = paired_ratio(times[f"{base}@{large}"], times[f"{base}@{small}"], 1 / decades)
        steps.append((small, large, value))
    return steps


def keyed(values, what):
    result = {}
    for value in values:
        key, sep, number = value.rpartition("=")
        if not sep:
            sys.exit(f"paired.py: {what} {value!r} needs GROUP=N")
        result[key] = int(number)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--size", action="append", default=[],
                        help="input bytes, for the memory ratio: BYTES for every command, GROUP=BYTES for a "
                             "group's, NAME@GROUP=BYTES for one command's")
    parser.add_argument("--rows", action="append", default=[], help="GROUP=N: the rows of a group's input")
    parser.add_argument("--ratio", action="append", default=[], help="NAME/NAME")
    parser.add_argument("--allow-status", type=int, action="append", default=[0])
    parser.add_argument("--record", help="append the results to this file, a JSON object a line")
    parser.add_argument("--set", default="", help="the name the results are recorded under")
    parser.add_argument("pairs", nargs="+")
    args = parser.parse_args()
    if len(args.pairs) % 2:
        parser.error("each command needs a name")
    commands = list(zip(args.pairs[::2], args.pairs[1::2]))
    names = [name for name, _ in commands]
    if len(set(names)) != len(names):
        parser.error("two commands have the same name")
    every_size = [int(s) for s in args.size if "=" not in s]
    sizes = keyed([s for s in args.size if "=" in s], "--size")
    rows = keyed(args.rows, "--rows")
    for ratio in args.ratio:
        if any(part not in names for part in ratio.split("/")):
            parser.error(f"--ratio {ratio}: no command of that name")

    times = {name: [] for name in names}
    processor = {name: [] for name in names}
    peaks = {name: 0 for name in names}
    for round_number in range(args.rounds):
        for name, command in commands if round_number % 2 == 0 else reversed(commands):
            seconds, peak, used, code = run(command)
            if code not in args.allow_status:
                sys.exit(f"paired.py: {name} exited with {code}: {command}")
            times[name].append(seconds)
            processor[name].append(used)
            peaks[name] = max(peaks[name], peak)

    def size_of(name):
        if name in sizes:
            return sizes[name]
        return sizes.get(split(name)[1], every_size[0] if every_size else 0)

    medians = {name: statistics.median(values) for name, values in times.items()}
    cpu = {name: statistics.median(values) for name, values in processor.items()}
    print(f"medians of {args.rounds} rounds, each command the whole process")
    for name, command in commands:
        if split(name)[1]:
            continue
        size = size_of(name)
        memory = f"  ({peaks[name] / size:.2f} x input)" if size else ""
        print(f"{name:<24} median {medians[name]:8.3f} s wall {cpu[name]:8.3f} s processor"
              f"  peak {peaks[name] / 1e6:8.1f} MB{memory}")
        print(f"{'':<24} $ {command}")

    groups = list(dict.fromkeys(split(name)[1] for name in names if split(name)[1]))
    bases = list(dict.fromkeys(split(name)[0] for name in names if split(name)[1]))
    if groups:
        last = {}
        for name, command in commands:
            if split(name)[1]:
                last[split(name)[0]] = (split(name)[1], command)
        print("the commands, as run at the largest size each ran at:")
        for base in bases:
            print(f"{base:<16} {last[base][0]:>5}: $ {last[base][1]}")

        def grid(title, cell, width, extra=None):
            print(f"\n{title}")
            print(f"{'':<16}" + "".join(f"{g:>{width}}" for g in groups) + (f"   {extra[0]}" if extra else ""))
            for base in bases:
                cells = "".join(f"{cell(f'{base}@{g}'):>{width}}" if f"{base}@{g}" in medians else " " * width
                                for g in groups)
                print(f"{base:<16}{cells}" + (f"   {extra[1](base)}" if extra else ""))

        def steps(base):
            return "  ".join(f"{small}→{large} {value:.2f}" for small, large, value in growth(times, rows, groups, base))

        grid("median wall seconds" + (", and the growth of the time per 10 x the rows"
                                      " (the median of the rounds'; 1.00: no longer, 10.00: linear)" if rows else ""),
             lambda name: f"{medians[name]:.3f}", 10, ("growth per 10 x", steps) if rows else None)
        grid("median processor seconds (user and system: steadier than wall time on a shared machine, but "
             "counting the threads' work beside the wait)", lambda name: f"{cpu[name]:.2f}", 10)
        grid("peak memory, MB (and against the input's bytes)",
             lambda name: f"{peaks[name] / 1e6:.1f}" + (f" ({peaks[name] / size_of(name):.2f})" if size_of(name) else ""),
             18)

    if args.ratio:
        print()
    for ratio in args.ratio:
        top, bottom = ratio.split("/")
        value, low, high = paired_ratio(times[top], times[bottom])
        used = f"{cpu[top] / cpu[bottom]:.2f}" if cpu[bottom] else "-"
        print(f"ratio {top} / {bottom}: {value:.2f} wall (rounds {low:.2f}–{high:.2f}), {used} processor")

    if args.record:
        with open(args.record, "a", encoding="utf-8") as out:
            for name, command in commands:
                base, group = split(name)
                out.write(json.dumps({"set": args.set, "name": base, "group": group, "rows": rows.get(group),
                                      "size": size_of(name), "wall": times[name], "processor": processor[name],
                                      "peak": peaks[name], "command": command}) + "\n")


if __name__ == "__main__":
    main()

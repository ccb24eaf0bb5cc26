#!/usr/bin/env python3
"""Differential run: the converter of a baseline commit against the one of
this tree, both built for release, on every input the project holds (the
fuzz corpus, examples/, the test fixtures and ../shared/fixtures/real/ when
present), in every mode: csv, special, --append onto each example output,
--table, --check without and with a REPORT, and standard input to standard
output. Each run starts in a fresh folder holding the input under its own
name; exit codes, standard output, and every file left behind must be equal
byte for byte. Standard error is compared too: each message whose wording
changed is listed once, old beside new, with how often it changed.

usage: tests/differential/run.py [BASELINE_COMMIT] [--keep DIR] [--jobs N]
BASELINE_COMMIT defaults to the last main commit whose converter is the Qt one.
Exit status 0 when outputs and exit codes all agree."""
import argparse
import collections
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# main after the fixes of issue 14 landed: the converter still on Qt.
DEFAULT_BASELINE = "cc4f2a2"

ROOT = Path(__file__).resolve().parents[2]


def build(source, folder, jobs):
    subprocess.run(["cmake", "-S", str(source), "-B", str(folder), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DPIGMORA_BUILD_GUI=OFF", "-DBUILD_TESTING=OFF", "-DPIGMORA_BUILD_BENCHMARKS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(folder), "--target", "pigmora-convert", "-j", str(jobs)],
                   check=True, stdout=subprocess.DEVNULL)
    return folder / "cli" / "pigmora-convert"


def inputs():
    found = []
    for folder in [ROOT / "tests" / "fuzz" / "corpus", ROOT / "examples", ROOT / "tests" / "cli" / "data",
                   ROOT.parent / "shared" / "fixtures" / "real"]:
        if folder.is_dir():
            found += sorted(p for p in folder.rglob("*") if p.is_file() and p.name != "README.md")
    return found


def modes(outputs):
    """(label, arguments with IN for the input, files to place, standard input)"""
    yield "csv", ["IN", "out.csv"], {}, False
    yield "special", ["--form", "special", "IN"], {}, False
    yield "table", ["--table", "IN", "table.txt"], {}, False
    yield "check", ["--check", "IN"], {}, False
    yield "check-report", ["--check", "IN", "report.tsv"], {}, False
    yield "stdin-stdout", ["-", "-"], {}, True
    for output in outputs:
        yield "append-" + output.name, ["--append", "IN", output.name], {output.name: output}, False


def run(converter, folder, source, arguments, placed, stdin):
    folder.mkdir()
    shutil.copyfile(source, folder / source.name)
    for name, path in placed.items():
        shutil.copyfile(path, folder / name)
    arguments = [source.name if a == "IN" else a for a in arguments]
    with open(source, "rb") as feed:
        result = subprocess.run([str(converter)] + arguments, cwd=folder, stdin=feed if stdin else subprocess.DEVNULL,
                                capture_output=True, timeout=600,
                                env=dict(os.environ, LC_ALL="C.UTF-8"))
    files = {p.name: p.read_bytes() for p in sorted(folder.iterdir()) if p.is_file()}
    return result.returncode, result.stdout, result.stderr, files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("baseline", nargs="?", default=DEFAULT_BASELINE)
    parser.add_argument("--keep", help="build and work in this folder, and keep it")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    work = Path(args.keep) if args.keep else Path(tempfile.mkdtemp(prefix="pigmora-differential-"))
    work.mkdir(parents=True, exist_ok=True)
    try:
        baseline_source = work / "baseline-source"
        if not baseline_source.exists():
            baseline_source.mkdir()
            archive = subprocess.run(["git", "-C", str(ROOT), "archive", args.baseline], check=True,
                                     stdout=subprocess.PIPE).stdout
            subprocess.run(["tar", "-x", "-C", str(baseline_source)], input=archive, check=True)
        print(f"building the baseline {args.baseline} and this tree (release)", flush=True)
        old = build(baseline_source, work / "baseline-build", args.jobs)
        new = build(ROOT, work / "result-build", args.jobs)

        outputs = sorted((ROOT / "examples").glob("*.csv"))
        runs = 0
        failures = []
        wording = collections.Counter()
        for source in inputs():
            for label, arguments, placed, stdin in modes(outputs):
                runs += 1
                where = work / "runs" / str(runs)
                where.mkdir(parents=True)
                a = run(old, where / "baseline", source, arguments, placed, stdin)
                b = run(new, where / "result", source, arguments, placed, stdin)
                name = f"{source.relative_to(ROOT.parent) if ROOT.parent in source.parents else source} [{label}]"
                if a[0] != b[0]:
                    failures.append(f"{name}: exit {a[0]} became {b[0]}")
                if a[1] != b[1]:
                    failures.append(f"{name}: standard output differs")
                if a[3] != b[3]:
                    failures.append(f"{name}: files differ: {sorted(set(a[3]) ^ set(b[3])) or 'bytes'}")
                if a[2] != b[2]:
                    old_lines = a[2].decode("utf-8", "replace").splitlines()
                    new_lines = b[2].decode("utf-8", "replace").splitlines()
                    for line in old_lines:
                        if line not in new_lines:
                            counterpart = next((n for n in new_lines if n not in old_lines), "(nothing)")
                            wording[(line.replace(source.name, "INPUT"), counterpart.replace(source.name, "INPUT"))] += 1
                    for line in new_lines:
                        if line not in old_lines and all(line != pair[1].replace("INPUT", source.name) for pair in wording):
                            if not any(line not in old_lines for line in old_lines if line not in new_lines):
                                wording[("(nothing)", line.replace(source.name, "INPUT"))] += 1
                shutil.rmtree(where)
        print(f"{runs} runs ({len(inputs())} inputs x {runs // max(len(inputs()), 1)} modes), "
              f"{len(failures)} differences in output or exit code")
        for failure in failures:
            print("  DIFFERENT:", failure)
        if wording:
            print("messages whose wording changed (baseline -> result, times):")
            for (before, after), times in sorted(wording.items()):
                print(f"  {before}\n    -> {after}   ({times} x)")
        return 1 if failures else 0
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

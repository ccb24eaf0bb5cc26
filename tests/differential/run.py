#!/usr/bin/env python3
"""Differential run: the converter of a baseline commit against the one of
this tree, both built for release, on every input the project holds (the
fuzz corpus, examples/, the test fixtures, the failing inputs of
tests/differential/inputs/ and ../shared/fixtures/real/ when present), in
every mode: csv, special, --all-names, --condition, --quiet, --table, --check
without and with a REPORT, standard input to standard output, --append onto
each example output and each file of tests/differential/targets/ (a file
with a NUL, UTF-16 with and without its mark, a file of the other form, a
colour table, a check report: the refused ones among them), and the same
files as a plain OUTPUT (a colour file there is refused); then a few command
lines with mistakes in them. Each run starts in a fresh folder holding the
input under its own name; exit codes, standard output, standard error and
every file left behind must be equal byte for byte, except where this
converter changed on purpose (CHANGED_ON_PURPOSE). Each message whose
wording changed is listed once, old beside new, with how often it changed.

usage: tests/differential/run.py [BASELINE_COMMIT] [--keep DIR] [--jobs N] [--real DIR]
BASELINE_COMMIT defaults to the commit the present converter was measured
against when its core became one job (DEFAULT_BASELINE).
Exit status 0 when everything agrees."""
import argparse
import collections
import concurrent.futures
import difflib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# main before the conversion became one job of the core: the converter with
# every refusal of its outputs, each of its own making.
DEFAULT_BASELINE = "7646b75"

ROOT = Path(__file__).resolve().parents[2]


def build(source, folder, jobs):
    subprocess.run(["cmake", "-S", str(source), "-B", str(folder), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DPIGMORA_BUILD_GUI=OFF", "-DBUILD_TESTING=OFF", "-DPIGMORA_BUILD_BENCHMARKS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(folder), "--target", "pigmora-convert", "-j", str(jobs)],
                   check=True, stdout=subprocess.DEVNULL)
    return folder / "cli" / "pigmora-convert"


def inputs(real):
    found = []
    for folder in [ROOT / "tests" / "fuzz" / "corpus", ROOT / "examples", ROOT / "tests" / "cli" / "data",
                   ROOT / "tests" / "differential" / "inputs", real]:
        if folder.is_dir():
            found += sorted(p for p in folder.rglob("*") if p.is_file() and p.name != "README.md")
    return found


def modes(outputs):
    """(label, arguments with IN for the input, files to place, standard input)"""
    yield "csv", ["IN", "out.csv"], {}, False
    yield "special", ["--form", "special", "IN"], {}, False
    yield "all-names", ["--all-names", "IN", "out.csv"], {}, False
    yield "condition-M2", ["--condition", "M2", "IN", "out.csv"], {}, False
    yield "quiet", ["-q", "IN", "out.csv"], {}, False
    yield "table", ["--table", "IN", "table.txt"], {}, False
    yield "check", ["--check", "IN"], {}, False
    yield "check-report", ["--check", "IN", "report.tsv"], {}, False
    yield "stdin-stdout", ["-", "-"], {}, True
    for output in outputs:
        yield "append-" + output.name, ["--append", "IN", output.name], {output.name: output}, False
        yield "special-append-" + output.name, ["--form", "special", "--append", "IN", output.name], \
            {output.name: output}, False
        yield "onto-" + output.name, ["IN", output.name], {output.name: output}, False
        yield "report-onto-" + output.name, ["--check", "IN", output.name], {output.name: output}, False


# Command lines with mistakes, run once each with the first input; the
# labels of those whose output changed on purpose.
USAGE = [
    ("unknown-option", ["--bogus", "IN"]),
    ("unknown-short-option", ["-x", "IN"]),
    ("form-without-value", ["IN", "--form"]),
    ("unknown-form", ["--form", "pdf", "IN"]),
    ("flag-with-value", ["--quiet=yes", "IN"]),
    ("missing-input", []),
    ("too-many-arguments", ["IN", "a.csv", "b.csv"]),
    ("table-without-output", ["--table", "IN"]),
    ("check-with-append", ["--check", "--append", "IN", "r.tsv"]),
    ("output-is-input", ["IN", "IN"]),
    ("qt-help-all", ["--help-all", "IN"]),
    ("help", ["--help"]),
    ("version", ["--version"]),
]
CHANGED_ON_PURPOSE = set()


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
    parser.add_argument("--real", type=Path, default=ROOT.parent / "shared" / "fixtures" / "real",
                        help="the folder of real colour documents, when present (default: ../shared/fixtures/real)")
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

        outputs = sorted((ROOT / "examples").glob("*.csv")) + [
            ROOT / "tests" / "differential" / "inputs" / "not-a-spot-colour-file.csv"] + sorted(
            (ROOT / "tests" / "differential" / "targets").iterdir())
        sources = inputs(args.real)
        jobs = [(source, label, arguments, placed, stdin) for source in sources
                for label, arguments, placed, stdin in modes(outputs)]
        jobs += [(sources[0], label, arguments, {}, False) for label, arguments in USAGE]
        def compare(number, source, label, arguments, placed, stdin):
            """The differences of one run, in words, and its changed message lines."""
            where = work / "runs" / str(number)
            where.mkdir(parents=True)
            a = run(old, where / "baseline", source, arguments, placed, stdin)
            b = run(new, where / "result", source, arguments, placed, stdin)
            shutil.rmtree(where)
            differences = []
            if a[0] != b[0]:
                differences.append(f"exit {a[0]} became {b[0]}")
            if a[1] != b[1]:
                differences.append("standard output differs")
            if a[2] != b[2]:
                differences.append("standard error differs")
            if a[3] != b[3]:
                differences.append(f"files differ: {sorted(set(a[3]) ^ set(b[3])) or 'bytes'}")
            changed = []
            if a[2] != b[2]:
                def lines(err):
                    return [line.replace(source.name, "INPUT") for line in err.decode("utf-8", "replace").splitlines()]
                old_lines, new_lines = lines(a[2]), lines(b[2])
                matcher = difflib.SequenceMatcher(a=old_lines, b=new_lines, autojunk=False)
                for tag, i1, i2, j1, j2 in matcher.get_opcodes():
                    if tag == "equal":
                        continue
                    before, after = old_lines[i1:i2], new_lines[j1:j2]
                    for k in range(max(len(before), len(after))):
                        changed.append((before[k] if k < len(before) else "(nothing)",
                                        after[k] if k < len(after) else "(nothing)"))
            return differences, changed

        failures = []
        on_purpose = []
        wording = collections.Counter()
        # Each run in a folder of its own: they go side by side.
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = pool.map(lambda numbered: compare(numbered[0], *numbered[1]), enumerate(jobs, 1))
            for (source, label, arguments, placed, stdin), (differences, changed) in zip(jobs, results):
                name = f"{source.relative_to(ROOT) if ROOT in source.parents else source} [{label}]"
                if differences:
                    (on_purpose if label in CHANGED_ON_PURPOSE else failures).append(
                        f"{name}: {'; '.join(differences)}")
                wording.update(changed)
        runs = len(jobs)
        print(f"{runs} runs ({len(sources)} inputs x {len(list(modes(outputs)))} modes, "
              f"and {len(USAGE)} command lines), {len(failures)} differences in output, messages or exit code")
        for failure in failures:
            print("  DIFFERENT:", failure)
        for change in on_purpose:
            print("  changed on purpose:", change)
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

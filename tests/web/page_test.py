#!/usr/bin/env python3
"""The page in headless Chromium against pigmora-convert: every example and
every input the converter's tests and comparisons hold is chosen on the
page, converted in both forms and downloaded; the bytes must be the
converter's on the same input. What the converter refuses, the page refuses
with the converter's reason and nothing to download. Also: Append onto
existing files in their encodings, the check report, no request beyond the
site, and the single-file page opened from a folder.

usage: /usr/bin/python3 tests/web/page_test.py --site build-web/site
           --offline build-web/offline/pigmora.html --convert build/cli/pigmora-convert
"""
import argparse
import re
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from browser import ROOT, Browser, Server  # noqa: E402

FILE_NAMES = {"csv": "PANTONE_Color_Database.csv", "special": "specialColors"}
PROGRAM_PREFIX = "pigmora-convert: "
USAGE_HINT = "try 'pigmora-convert --help'"
# What to do is said in each interface's own terms: the converter's option,
# the page's control.
WHAT_TO_DO = {"--all-names converts every name": "untick Only PANTONE names to convert every name"}
NEITHER_KIND = ": neither "
ARGS = None


def inputs():
    """Every input the converter's tests and its differential run hold; the
    real fixtures of ../shared when they are there."""
    folders = [ROOT / "examples", ROOT / "tests" / "cli" / "data", ROOT / "tests" / "differential" / "inputs",
               ROOT / "tests" / "fuzz" / "corpus" / "load_convert", ROOT / "tests" / "fuzz" / "corpus" / "cxf",
               ROOT / "tests" / "fuzz" / "corpus" / "cgats", ROOT / "tests" / "fuzz" / "corpus" / "ase",
               ROOT.parent / "shared" / "fixtures" / "real"]
    found = []
    for folder in folders:
        if folder.is_dir():
            found += sorted(p for p in folder.iterdir() if p.is_file() and p.name != "README.md")
    return found


def utf16(text, encoding):
    mark = b"\xff\xfe" if encoding == "utf-16-le" else b"\xfe\xff"
    return mark + text.encode(encoding)


def run_converter(arguments, files, folder):
    """pigmora-convert in a folder holding files {name: bytes}; returns its
    exit status, its error line (without the program's name) and the bytes
    of the output file (the last argument)."""
    for name, data in files.items():
        (folder / name).write_bytes(data)
    result = subprocess.run([ARGS.convert, *arguments], cwd=folder, capture_output=True, text=True)
    errors = [line[len(PROGRAM_PREFIX):] for line in result.stderr.splitlines()
              if line.startswith(PROGRAM_PREFIX) and not line.startswith(PROGRAM_PREFIX + "warning:")
              and not line.endswith(USAGE_HINT)]
    output = folder / arguments[-1]
    data = output.read_bytes() if output.is_file() and arguments[-1] not in files else None
    return result.returncode, errors[-1] if errors else "", data


def foreign_requests(urls, site):
    """The requests for anything but the site's own files, its downloads
    (blob:) and its inline icon (data:); the browser's own pages (chrome:)
    are no request of the page's."""
    return [url for url in urls if not url.startswith((site, "blob:", "data:", "chrome:", "chrome-"))]


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(ARGS.site)
        cls.browser = Browser()
        state = cls.browser.open(cls.server.url)
        if state != "ready":
            cls.tearDownClass()
            raise AssertionError(f"the page did not start: {state}: {cls.browser.message()}")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def setUp(self):
        self.folder_holder = tempfile.TemporaryDirectory(prefix="pigmora-page-")
        self.folder = Path(self.folder_holder.name)

    def tearDown(self):
        self.folder_holder.cleanup()

    def fresh_folder(self, name):
        folder = self.folder / name
        folder.mkdir()
        return folder

    def press_convert_when_it_can_be(self):
        """Convert is pressed the moment it is enabled, as a person in a hurry would."""
        self.browser.driver.execute_script("""
            const convert = document.getElementById('convert');
            const observer = new MutationObserver(() => {
              if (convert.disabled) return;
              observer.disconnect();
              convert.click();
            });
            observer.observe(convert, { attributes: true, attributeFilter: ['disabled'] });""")

    def assertRefusedWith(self, reason, status):
        """The page refused with the converter's reason and offers nothing."""
        browser = self.browser
        message = browser.message()
        for converter_hint, page_hint in WHAT_TO_DO.items():
            reason = reason.replace(converter_hint, page_hint)
        if NEITHER_KIND in reason and browser.state() == "unrecognised":
            # The window's sentence for it: the file's name in quotes, each
            # kind with what marks it in brackets.
            name, kinds = reason.split(NEITHER_KIND, 1)
            self.assertIn(f'"{name}" is neither {kinds}', re.sub(r" \([^)]*\)", "", message))
        else:
            self.assertIn(reason, message, f"converter exit status {status}")
        self.assertFalse(browser.element("download").is_enabled(), "a download is offered")

    def test_each_input_converts_as_the_converter_does(self):
        self.browser.set_append(False)
        for path in inputs():
            for form in ("csv", "special"):
                with self.subTest(input=str(path.relative_to(ROOT.parent)), form=form):
                    folder = self.fresh_folder(f"{path.parent.name}-{path.name}-{form}")
                    status, reason, expected = run_converter(
                        ["--form", form, path.name, "out.bin"], {path.name: path.read_bytes()}, folder)
                    if form == "csv":
                        self.browser.choose("file", folder / path.name)
                    self.browser.pick_form(form)
                    if not self.browser.element("convert").is_enabled():
                        # The page refused the file when it was chosen.
                        self.assertNotEqual(status, 0, self.browser.message())
                        self.assertRefusedWith(reason, status)
                        continue
                    state = self.browser.convert()
                    if status != 0:
                        self.assertEqual(state, "refused", self.browser.message())
                        self.assertRefusedWith(reason, status)
                        continue
                    self.assertEqual(state, "converted", self.browser.message())
                    name, data = self.browser.save()
                    self.assertEqual(name, FILE_NAMES[form])
                    self.assertEqual(data, expected)
        self.browser.pick_form("csv")

    def test_append_keeps_the_existing_file_in_its_encoding(self):
        spot_lines = "PANTONE 100 C,1,2,3\r\nold line"
        table = ROOT / "examples" / "sample-table.txt"
        existing_files = {
            "utf16le.csv": utf16(spot_lines, "utf-16-le"),
            "utf16be.csv": utf16(spot_lines, "utf-16-be"),
            "sample-table.csv": (ROOT / "examples" / "sample-table.csv").read_bytes(),
            "not-a-spot-colour-file.csv": (ROOT / "tests" / "differential" / "inputs"
                                           / "not-a-spot-colour-file.csv").read_bytes(),
            "undecodable.csv": b"PANTONE \xae,1,2,3\n",
            # Append's refusals: bytes it would lose, the other form, a file of no spot-colour lines.
            "nul.csv": b"PANTONE 1 C,1,2,3\n\0PANTONE 2 C,4,5,6\n",
            "unmarked-utf16.csv": spot_lines.encode("utf-16-le"),
            "special-form.txt": b"SPOTCOLOR_NAME:PANTONE 1 C; D50_LAB:1,2,3\n",
            "notes.txt": b"Meeting notes, Tuesday\nbring the swatches\n",
            "check-report.tsv": (ROOT / "tests" / "cli" / "data" / "check-report.tsv").read_bytes(),
            "empty.csv": b"",
        }
        self.browser.choose("file", table)
        for existing, data in existing_files.items():
            for form in ("csv", "special"):
                with self.subTest(existing=existing, form=form):
                    folder = self.fresh_folder(f"{existing}-{form}")
                    # The converter appends onto a copy: the chosen file must stay as it is.
                    (folder / "chosen").mkdir()
                    (folder / "chosen" / existing).write_bytes(data)
                    status, reason, expected = run_converter(
                        ["--append", "--form", form, table.name, existing],
                        {table.name: table.read_bytes(), existing: data}, folder)
                    expected = (folder / existing).read_bytes()
                    self.browser.pick_form(form)
                    self.browser.choose("existing", folder / "chosen" / existing)
                    self.assertTrue(self.browser.element("append").is_selected(),
                                    "choosing the file to add to ticks Append")
                    state = self.browser.convert()
                    if status != 0:
                        self.assertEqual(state, "refused", self.browser.message())
                        self.assertRefusedWith(reason.removeprefix("--append: "), status)
                        continue
                    self.assertEqual(state, "converted", self.browser.message())
                    name, downloaded = self.browser.save()
                    self.assertEqual(name, existing)
                    self.assertEqual(downloaded, expected)
                    self.assertEqual((folder / "chosen" / existing).read_bytes(), data)
        self.browser.set_append(False)
        self.browser.pick_form("csv")

    def listed_findings(self):
        """The lines of the list under the table in sight: (text, marked as the refusal)."""
        return self.browser.driver.execute_script("""
            return [...document.querySelectorAll('#warnings .lineview-row[data-index]')]
              .sort((a, b) => a.dataset.index - b.dataset.index)
              .map((row) => [row.textContent, row.classList.contains('refusal')]);""")

    def test_a_table_that_cannot_convert_says_so_before_convert(self):
        tables = {
            "no-pantone.txt": "Name\tL*\ta*\tb*\nPantone 286 C\t23\t22\t-66\nCyan\t55\t-37\t-50\n",
            "short-row.txt": "Name\tL*\ta*\tb*\nPANTONE 1 C\t50,5\t1\t2\nPANTONE 2 C\t1\t2\n",
        }
        browser = self.browser
        for name, text in tables.items():
            with self.subTest(table=name):
                folder = self.fresh_folder(name)
                status, reason, _ = run_converter([name, "out.csv"], {name: text.encode()}, folder)
                self.assertEqual(status, 1, reason)
                self.assertIn(browser.choose("file", folder / name), ("opened", "refused"), browser.message())
                browser.wait_checked()
                # Said once the table is checked, in the conversion's words: not "N colours to convert".
                self.assertEqual(browser.state(), "refused", browser.message())
                self.assertTrue(browser.message().startswith("Cannot convert: "), browser.message())
                self.assertRefusedWith(reason, status)
                listed = self.listed_findings()
                self.assertGreater(len(listed), 1, listed)
                self.assertTrue(listed[0][0].startswith("Cannot convert: ") and listed[0][1], listed)
                self.assertEqual([marked for _, marked in listed[1:]], [False] * (len(listed) - 1), listed)
                self.assertEqual(browser.element("warnings-title").text, f"Cannot convert (and {len(listed) - 1} "
                                 f"warning{'s' if len(listed) > 2 else ''})")
                self.assertEqual(browser.convert(), "refused")
                self.assertRefusedWith(reason, status)

    def test_text_from_a_file_is_shown_as_text(self):
        markup = '<img src=x onerror="window.ran=1"><b>bold</b><!--'
        folder = self.fresh_folder("markup")
        table = folder / "<b>bold file<i>.txt"
        table.write_text(f"Name\tL*\ta*\tb*\nPANTONE {markup} C\t50\t1\t<b>2</b><!--\n", encoding="utf-8")
        browser = self.browser
        self.assertEqual(browser.choose("file", table), "opened", browser.message())
        browser.wait_checked()
        self.assertTrue(browser.message().startswith("<b>bold file<i>.txt: 1 colour to convert"), browser.message())
        self.assertEqual(browser.convert(), "converted", browser.message())
        elements = browser.driver.execute_script("""
            const shown = '.status, #read, #build';
            return [...document.querySelectorAll(shown.split(', ').map((s) => `${s} img, ${s} b, ${s} i`).join())]
              .map((e) => e.outerHTML)
              .concat(window.ran ? ['ran'] : []);""")
        self.assertEqual(elements, [])
        self.assertIn(f"PANTONE {markup} C", browser.element("table").text)
        self.assertIn(markup, browser.element("output").text)
        self.assertIn("<b>2</b><!--", self.listed_findings()[0][0])

    def test_append_without_a_file_to_add_to_says_what_to_do(self):
        self.browser.driver.refresh()
        self.browser.wait_settled(0)
        self.browser.choose("file", ROOT / "examples" / "sample-table.txt")
        self.browser.set_append(True)
        self.assertEqual(self.browser.convert(), "refused")
        self.assertIn("choose it under", self.browser.message())
        self.assertFalse(self.browser.element("download").is_enabled())
        self.browser.set_append(False)

    def test_check_report_is_the_converters(self):
        table = ROOT / "tests" / "cli" / "data" / "check-table.txt"
        self.browser.choose("file", table)
        for form in ("csv", "special"):
            with self.subTest(form=form):
                folder = self.fresh_folder(f"report-{form}")
                status, _, expected = run_converter(
                    ["--check", "--form", form, table.name, "report.tsv"], {table.name: table.read_bytes()}, folder)
                # 1 where the conversion would refuse the table (its short row): the report is written all the same.
                self.assertIn(status, (0, 1, 4))
                self.browser.pick_form(form)
                name, data = self.browser.save("report")
                self.assertEqual(name, "check-table-check.tsv")
                self.assertEqual(data, expected)
        self.browser.pick_form("csv")

    def test_long_table_shows_every_line_and_the_findings_of_checks_and_append(self):
        # Longer than the first screen the page is sent at once; a decimal
        # comma near the end, and a name the file appended to already holds.
        rows = [f"PANTONE {n} C\t{n % 100}.5\t-{n % 120}\t{n % 90}" for n in range(1, 2001)]
        rows[1899] = "PANTONE 1900 C\t50,5\t1\t2"
        table = self.folder / "long-table.txt"
        table.write_text("Name\tL*\ta*\tb*\n" + "\n".join(rows) + "\n", encoding="utf-8")
        existing = self.folder / "mine.csv"
        existing.write_bytes(b"PANTONE 1950 C,1,2,3\n")
        browser = self.browser
        # Convert is pressed the moment it can be: while the file is read.
        self.press_convert_when_it_can_be()
        before = browser.step()
        browser.element("file").send_keys(str(table))
        browser.wait_checked()
        self.assertEqual(browser.wait_settled(before), "converted", browser.message())
        self.assertIn("PANTONE 2000 C", browser.last_row_text("table"))
        self.assertIn("PANTONE 2000 C,", browser.last_row_text("output"))
        browser.pick_form("special")
        self.assertIn("long-table.txt: 2,000 colours to convert in the special-colours form (Wasatch 7.1 and "
                      "below), 1 warning", browser.message())
        browser.pick_form("csv")

        browser.choose("existing", existing)
        self.assertEqual(browser.convert(), "converted", browser.message())
        self.assertIn("PANTONE 2000 C,", browser.last_row_text("output"))
        warnings = browser.driver.execute_script(
            "return [...document.querySelectorAll('#warnings .lineview-row')].map((row) => row.textContent)")
        self.assertEqual(len(warnings), 2, warnings)
        self.assertIn("line 1901", warnings[0])
        self.assertIn('"PANTONE 1950 C" is already in the file (line 1)', warnings[1])
        name, data = browser.save()
        self.assertEqual(name, "mine.csv")
        self.assertTrue(data.startswith(b"\xef\xbb\xbfPANTONE 1950 C,1,2,3\n") or data.startswith(b"PANTONE 1950 C"),
                        data[:40])
        self.assertTrue(data.endswith(b"PANTONE 2000 C,0.5,-80,20\n"), data[-40:])
        browser.set_append(False)

    def test_first_lines_show_while_a_large_table_is_read_and_go_if_it_fails(self):
        # Large enough for the progress bar (8 MiB): a smaller file shows whole.
        rows = [f"PANTONE {n} C\t{n % 100}.5\t-{n % 120}\t{n % 90}" for n in range(1, 320001)]
        good = ("Name\tL*\ta*\tb*\n" + "\n".join(rows) + "\n").encode()
        folder = self.fresh_folder("large")
        table = folder / "large-table.txt"
        table.write_bytes(good)
        faulty = folder / "large-faulty.txt"
        faulty.write_bytes(good + b"PANTONE \xae\t1\t2\t3\n")
        browser = self.browser
        watch = """
            window.rowsWhileRead = 0;
            new MutationObserver(() => {
              if (document.body.dataset.state !== 'reading') return;
              const rows = document.querySelectorAll('#table .lineview-row').length;
              window.rowsWhileRead = Math.max(window.rowsWhileRead, rows);
            }).observe(document.getElementById('table'), { childList: true, subtree: true });"""
        rows_shown = "return document.querySelectorAll('#table .lineview-row').length"
        for path, state in ((table, "opened"), (faulty, "failed")):
            browser.driver.execute_script(watch)
            self.assertEqual(browser.choose("file", path), state, browser.message())
            self.assertGreater(browser.driver.execute_script("return window.rowsWhileRead"), 0,
                               f"{path.name}: no line shown while it was read")
        # The faulty file's first lines, shown while it was read, are gone.
        self.assertIn("large-faulty.txt", browser.message())
        self.assertEqual(browser.driver.execute_script(rows_shown), 0)
        self.assertFalse(browser.element("convert").is_enabled())
        self.assertEqual(browser.choose("file", table), "opened", browser.message())
        self.assertIn("PANTONE 320000 C", browser.last_row_text("table"))

    def test_convert_pressed_while_a_faulty_file_is_read_leaves_its_reason(self):
        browser = self.browser
        folder = self.fresh_folder("pressed-while-read")
        faulty = folder / "notes.txt"
        faulty.write_text("Shopping list\nmilk\n", encoding="utf-8")
        browser.choose("file", faulty)
        reason = browser.message()
        browser.driver.refresh()
        browser.wait_settled(0)
        self.press_convert_when_it_can_be()
        before = browser.step()
        browser.element("file").send_keys(str(faulty))
        self.assertIn(browser.wait_settled(before), ("unrecognised", "failed"))
        time.sleep(0.3)  # a conversion that went on regardless would say so by now
        self.assertEqual(browser.message(), reason)
        self.assertFalse(browser.element("convert").is_enabled())
        self.assertFalse(browser.element("download").is_enabled())

    def stage(self, path):
        """A copy of path in a file input of the test's own, for a change made
        from the page's side (see change_when_converting)."""
        self.browser.driver.execute_script("""
            if (document.getElementById('staged')) return;
            const input = document.createElement('input');
            input.type = 'file';
            input.id = 'staged';
            input.hidden = true;
            document.body.append(input);""")
        copy = self.fresh_folder(f"staged-{path.name}-{time.monotonic_ns()}") / path.name
        copy.write_bytes(path.read_bytes())
        self.browser.element("staged").send_keys(str(copy))

    def change_when_converting(self, how, target, value=None):
        """Changes one input the moment the page says it converts, while the
        worker is at it: a click, a choice in a list, or the staged file."""
        self.browser.driver.execute_script("""
            const [how, target, value] = arguments;
            const observer = new MutationObserver(() => {
              if (document.body.dataset.state !== 'converting') return;
              observer.disconnect();
              const element = document.getElementById(target);
              if (how === 'click') {
                element.click();
                return;
              }
              if (how === 'choose') element.value = value;
              else element.files = document.getElementById('staged').files;
              element.dispatchEvent(new Event('change'));
            });
            observer.observe(document.body, { attributes: true, attributeFilter: ['data-state'] });""",
                                           how, target, value)

    def test_a_change_while_it_converts_makes_the_lines_again(self):
        # An Append conversion of a large table (its lines are not made ahead)
        # is under way when one of its inputs changes: what the page then
        # offers is the converter's file for the inputs as they are now.
        folder = self.fresh_folder("changed-while-converting")
        large = folder / "large.txt"
        large.write_text("Name\tL*\ta*\tb*\n" + "".join(
            f"{f'PANTONE {n} C' if n % 10 else f'Process {n}'}\t{n % 100}.5\t-{n % 120}\t{n % 90}\n"
            for n in range(1, 150001)), encoding="utf-8")
        other = folder / "other.txt"
        other.write_text("Name\tL*\ta*\tb*\nPANTONE 7 C\t1\t2\t3\n", encoding="utf-8")
        data_set = "BEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n{}END_DATA\n"
        measured = folder / "measured.txt"
        measured.write_text("CGATS.17\n" + "".join(
            f'MEASUREMENT_CONDITION "{condition}"\n' + data_set.format(
                "".join(f'"PANTONE {n} C" {n % 100 + shift} 1 2\n' for n in range(1, 50001)))
            for condition, shift in (("M0", 0.25), ("M1", 0.5))), encoding="utf-8")
        existing = {"mine.csv": b"PANTONE 1 C,1,2,3\n", "yours.csv": b"PANTONE 2 C,4,5,6\n", "empty.csv": b""}
        for name, data in existing.items():
            (folder / name).write_bytes(data)
        default_name = FILE_NAMES["csv"]
        cases = [
            # what changes, the table, the file appended to, the change, the converter's arguments
            ("Append unticked", large, "mine.csv", ("click", "append", None), [large.name, default_name]),
            ("another file to append to", large, "mine.csv", ("file", "existing", folder / "yours.csv"),
             ["--append", large.name, "yours.csv"]),
            ("the form", large, "empty.csv", ("choose", "form", "special"),
             ["--append", "--form", "special", large.name, "empty.csv"]),
            ("Only PANTONE names", large, "mine.csv", ("click", "pantone-only", None),
             ["--append", "--all-names", large.name, "mine.csv"]),
            ("the condition", measured, "mine.csv", ("choose", "condition", "M0"),
             ["--append", "--condition", "M0", measured.name, "mine.csv"]),
            ("the table", large, "mine.csv", ("file", "file", other), ["--append", other.name, "mine.csv"]),
        ]
        browser = self.browser
        for what, table, appended_to, (how, target, value), arguments in cases:
            with self.subTest(change=what):
                browser.pick_form("csv")
                if not browser.element("pantone-only").is_selected():
                    browser.element("pantone-only").click()
                self.assertEqual(browser.choose("file", table), "opened", browser.message())
                browser.choose("existing", folder / appended_to)
                if how == "file":
                    self.stage(value)
                self.change_when_converting(how, target, None if how == "file" else value)
                before = browser.step()
                browser.element("convert").click()
                # Past the words of a table read meanwhile.
                self.assertEqual(browser.wait_settled(before, among=("converted", "refused", "failed")), "converted",
                                 browser.message())

                expected_folder = self.fresh_folder(f"expected-{len(arguments)}-{time.monotonic_ns()}")
                inputs = {path.name: path.read_bytes() for path in (large, other, measured)}
                status, reason, data = run_converter(arguments, {**inputs, **existing}, expected_folder)
                self.assertEqual(status, 0, reason)
                output = arguments[-1]
                expected = data if data is not None else (expected_folder / output).read_bytes()
                self.assertEqual(browser.element("download").text, f"Save {output}…")
                name, downloaded = browser.save()
                self.assertEqual(name, output)
                self.assertEqual(downloaded, expected)
        browser.set_append(False)
        browser.pick_form("csv")

    def test_a_change_of_form_or_options_takes_the_result_away(self):
        self.browser.choose("file", ROOT / "examples" / "sample-table.txt")
        self.assertEqual(self.browser.convert(), "converted")
        self.assertTrue(self.browser.element("download").is_enabled())
        self.browser.pick_form("special")
        self.assertFalse(self.browser.element("download").is_enabled(),
                         "the lines of the CSV form would be saved as specialColors")
        self.browser.pick_form("csv")

    def assertOutOfMemoryWords(self, browser, subject):
        """The page says what ran out of memory in words, how large a table
        fits, and offers nothing to convert or download."""
        message = browser.message()
        self.assertEqual(browser.state(), "failed", message)
        self.assertRegex(message, re.escape(subject) + r".*: too large for the browser's memory, which holds a table "
                         r"of up to about \d+ MB on this page\. ")
        self.assertNotIn("[object", message)
        self.assertFalse(browser.element("download").is_enabled(), "a download is offered")

    def test_memory_that_runs_out_is_said_in_words(self):
        # The module's memory held to 128 MiB through the page's seam, which
        # fails growing past it as a browser with no more to give does.
        row = b"PANTONE 12-345 TCX\t12.34\t-56.78\t90.12\n"
        folder = self.fresh_folder("memory")
        large = folder / "large.txt"
        large.write_bytes(b"Name\tL*\ta*\tb*\n" + row * (60 * 2**20 // len(row)))
        spot_lines = folder / "large.csv"
        spot_lines.write_bytes(b"PANTONE 12-345 TCX,12.34,-56.78,90.12\n" * (60 * 2**20 // len(row)))
        table = ROOT / "examples" / "sample-table.txt"
        # The download's own failure is the one to see: a browser without the File System Access API.
        browser = Browser(file_system_access=False)
        try:
            self.assertEqual(browser.open(self.server.url + "?memory-limit=128"), "ready", browser.message())
            self.assertEqual(browser.choose("file", large), "failed", browser.message())
            self.assertOutOfMemoryWords(browser, "large.txt (60 MB) cannot be read here")
            self.assertFalse(browser.element("convert").is_enabled())

            # The page goes on: a table that fits, appended to a file that does not.
            self.assertEqual(browser.choose("file", table), "opened", browser.message())
            browser.choose("existing", spot_lines)
            browser.convert()
            self.assertOutOfMemoryWords(browser, "sample-table.txt (286 bytes) could not be appended to large.csv (60 MB)")
            browser.set_append(False)
            self.assertEqual(browser.convert(), "converted", browser.message())
            _, _, expected = run_converter([table.name, "out.csv"], {table.name: table.read_bytes()}, folder)
            self.assertEqual(browser.download(), (FILE_NAMES["csv"], expected))

            # A browser that cannot hold the bytes for the download says so.
            browser.driver.execute_script("""
                window.Blob = class extends Blob {
                  constructor() { throw new RangeError('Array buffer allocation failed'); }
                };""")
            browser.element("download").click()
            message = browser.message()
            self.assertEqual(browser.state(), "failed", message)
            self.assertIn(f"The download of {FILE_NAMES['csv']} ({len(expected)} bytes) could not be made: the browser "
                          "had no memory for it (Array buffer allocation failed). Close other tabs and windows and "
                          "press Download again", message)
        finally:
            browser.quit()

    def test_a_table_too_large_for_the_browsers_memory_is_said_in_words(self):
        # The real limit: larger than the module's 2 GB of memory hold.
        folder = self.fresh_folder("too-large")
        large = folder / "too-large.txt"
        row = b"PANTONE 12-345 TCX\t12.34\t-56.78\t90.12\n"
        rows = 700 * 2**20 // len(row)
        with large.open("wb") as out:
            out.write(b"Name\tL*\ta*\tb*\n")
            for _ in range(rows // 100_000):
                out.write(row * 100_000)
            out.write(row * (rows % 100_000))
        browser = Browser()
        try:
            self.assertEqual(browser.open(self.server.url), "ready", browser.message())
            before = browser.step()
            browser.element("file").send_keys(str(large))
            if browser.wait_settled(before, timeout=300) == "opened":
                # Read whole: its checks or its lines are what runs out.
                browser.wait_checks_ended(timeout=300)
                if browser.state() == "opened":
                    browser.convert()
            self.assertOutOfMemoryWords(browser, "too-large.txt (700 MB)")
            large.unlink()
            table = ROOT / "examples" / "sample-table.txt"
            self.assertEqual(browser.choose("file", table), "opened", browser.message())
            self.assertEqual(browser.convert(), "converted", browser.message())
        finally:
            browser.quit()

    def test_no_request_beyond_the_sites_own_files(self):
        browser = Browser(trace_requests=True)
        try:
            self.assertEqual(browser.open(self.server.url), "ready", browser.message())
            browser.choose("file", ROOT / "examples" / "sample-table.txt")
            browser.convert()
            browser.save()
            browser.save("report")
            urls = browser.requests()
            self.assertTrue(any(url.endswith("/pigmora.wasm") for url in urls), urls)
            self.assertEqual(foreign_requests(urls, self.server.url), [])
            self.assertEqual(browser.console_errors(), [])
        finally:
            browser.quit()

    def test_single_file_page_works_from_a_folder(self):
        # A page of a file: address has no origin-private file system to
        # hand it files from: it saves as a browser without the API does.
        browser = Browser(trace_requests=True, file_system_access=False)
        try:
            page = Path(ARGS.offline).resolve()
            state = browser.open(page.as_uri())
            self.assertEqual(state, "ready", browser.message())
            table = ROOT / "examples" / "sample-table.txt"
            self.assertEqual(browser.choose("file", table), "opened", browser.message())
            self.assertEqual(browser.convert(), "converted", browser.message())
            name, data = browser.save()
            _, _, expected = run_converter([table.name, "out.csv"], {table.name: table.read_bytes()}, self.folder)
            self.assertEqual((name, data), ("PANTONE_Color_Database.csv", expected))
            self.assertEqual(foreign_requests(browser.requests(), page.as_uri()), [])
            self.assertEqual(browser.console_errors(), [])
        finally:
            browser.quit()


def main():
    global ARGS
    parser = argparse.ArgumentParser(description="The page in headless Chromium against pigmora-convert.")
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--offline", required=True, type=Path)
    parser.add_argument("--convert", required=True, help="the native pigmora-convert")
    ARGS, rest = parser.parse_known_args()
    ARGS.convert = str(Path(ARGS.convert).resolve())
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

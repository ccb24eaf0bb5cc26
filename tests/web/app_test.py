#!/usr/bin/env python3
"""The page as the desktop app it is on macOS and Windows, in headless
Chromium against pigmora-convert: installable, working with the server
gone, saving where the person means (through the File System Access API,
whose dialogs the test answers with files of the origin-private file
system; as a download where a test takes the API away), taking drops and
the files the system opens it with, remembering its options, the window's
keys, a print preview of every row with its swatch, every value whole at
1366 px, and no accessibility violation that axe-core finds.

usage: /usr/bin/python3 tests/web/app_test.py --site build-web/site
           --offline build-web/offline/pigmora.html --convert build/cli/pigmora-convert
           [--axe build-web/test-tools/node_modules/axe-core/axe.min.js]
"""
import argparse
import base64
import http.server
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "web"))
import page_test  # noqa: E402
from browser import ROOT, SAVE_ENDS, Browser, Server  # noqa: E402
from page_test import FILE_NAMES, run_converter  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ARGS = None
SAMPLE = ROOT / "examples" / "sample-table.txt"
TARGET_144 = ROOT.parent / "shared" / "fixtures" / "real" / "xrite-colorport-target-144-cc-prefix.cxf"
# The extensions the installed page opens.
OPENED_EXTENSIONS = {".txt", ".cxf", ".cgats", ".it8", ".ti3", ".ase"}
# The launch queue of an installed page, as the system hands it a file
# double-clicked: window.launchConsumer is what the page gave it.
LAUNCH_QUEUE = """
Object.defineProperty(window, 'launchQueue', {
  value: { setConsumer(consumer) { window.launchConsumer = consumer; } },
});"""


def table_of_144(folder):
    """A text table of 144 PANTONE colours with values of many digits, as a
    measurement target has (a real one, without names the rule takes, is
    used too when it is there)."""
    rows = [f"PANTONE {n}-{n * 7 % 1000:03d} TCX\t{(n * 0.61803) % 100:.5f}\t{(n * 37.7) % 250 - 125:.7f}"
            f"\t{-((n * 19.3) % 120):.6f}" for n in range(1, 145)]
    path = folder / "target-144.txt"
    path.write_text("Name\tL*\ta*\tb*\n" + "\n".join(rows) + "\n", encoding="utf-8")
    return path


def wait_for(driver, condition, what, timeout=20):
    try:
        WebDriverWait(driver, timeout, poll_frequency=0.05).until(lambda _: condition())
    except Exception:
        raise AssertionError(f"{what} did not happen within {timeout} s") from None


def press(browser, *keys, modifier=None):
    actions = ActionChains(browser.driver)
    if modifier:
        actions.key_down(modifier)
    for key in keys:
        actions.send_keys(key)
    if modifier:
        actions.key_up(modifier)
    actions.perform()


def drop(browser, target_selector, files):
    """Drops files {name: bytes} on the element, as a drag from the desktop does."""
    browser.driver.execute_script("""
        const [selector, files] = arguments;
        const data = new DataTransfer();
        for (const [name, bytes] of Object.entries(files)) {
          data.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], name));
        }
        const target = document.querySelector(selector);
        for (const type of ['dragenter', 'dragover', 'drop']) {
          target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
        }""", target_selector, {name: base64.b64encode(data).decode() for name, data in files.items()})


class SlowModuleServer:
    """web/serve.py's handler in this process, holding the module's .wasm
    back until release(): the page as it is before its module has loaded."""

    def __init__(self, site):
        import serve

        released = self.released = threading.Event()

        class Handler(serve.Handler):
            def send_head(self):
                if self.path.endswith(".wasm"):
                    released.wait(30)
                return super().send_head()

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a: Handler(*a, directory=str(site)))
        self.server.verbose = False
        self.url = f"http://127.0.0.1:{self.server.server_port}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def release(self):
        self.released.set()

    def stop(self):
        self.release()
        self.server.shutdown()
        self.server.server_close()


class AppTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(ARGS.site)
        cls.browser = Browser()
        cls.browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LAUNCH_QUEUE})
        if cls.browser.open(cls.server.url) != "ready":
            cls.tearDownClass()
            raise AssertionError(f"the page did not start: {cls.browser.message()}")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def setUp(self):
        self.holder = tempfile.TemporaryDirectory(prefix="pigmora-app-")
        self.folder = Path(self.holder.name)

    def tearDown(self):
        self.holder.cleanup()

    def expected(self, arguments, files):
        """The converter's output file for arguments (the last names it)."""
        folder = Path(tempfile.mkdtemp(dir=self.folder))
        status, reason, data = run_converter(arguments, files, folder)
        self.assertEqual(status, 0, reason)
        return data if data is not None else (folder / arguments[-1]).read_bytes()

    def fresh_page(self, browser=None):
        browser = browser or self.browser
        # Each test starts from the options a first visit has: the page keeps
        # what an earlier test chose.
        browser.driver.get(self.server.url)
        browser.driver.execute_script("localStorage.clear()")
        browser.driver.get(self.server.url)
        self.assertEqual(browser.wait_settled(0), "ready", browser.message())
        return browser

    def opened(self, browser, path):
        self.assertEqual(browser.choose("file", path), "opened", browser.message())
        browser.wait_checked()

    def save_ends(self, browser, click):
        before = browser.step()
        click()
        return browser.wait_settled(before, among=SAVE_ENDS)

    # ---- saving where the person means --------------------------------

    def test_save_asks_where_through_the_save_dialog(self):
        browser = self.fresh_page()
        self.opened(browser, SAMPLE)
        browser.pick_form("special")
        self.assertEqual(browser.convert(), "converted", browser.message())
        self.assertIn("Save asks where to save them, proposing specialColors.", browser.message())
        self.assertEqual(browser.element("download").text, "Save specialColors…")
        name, data = browser.save()
        self.assertEqual(name, "specialColors")
        self.assertEqual(data, self.expected(["--form", "special", SAMPLE.name, "out"], {SAMPLE.name: SAMPLE.read_bytes()}))
        self.assertEqual(browser.message(), "Saved 7 colours to specialColors")
        self.assertEqual(browser.state(), "saved")

        # The dialog closed without a file: nothing written, and Save can be pressed again.
        browser.driver.execute_script(
            "window.showSaveFilePicker = async () => { throw new DOMException('closed', 'AbortError'); }")
        self.assertEqual(self.save_ends(browser, browser.element("download").click), "converted")
        self.assertIn("Not saved: the Save dialog was closed without a file chosen. Press Save", browser.message())
        self.assertTrue(browser.element("download").is_enabled())

        # Ctrl+S saves the lines, not the page (nothing lands in the downloads).
        folder = browser.answer_save_dialog()
        self.assertEqual(self.save_ends(browser, lambda: press(browser, "s", modifier=Keys.CONTROL)), "saved",
                         browser.message())
        self.assertEqual(browser.private_file(folder, "specialColors"), data)
        self.assertEqual(list(browser.downloads.iterdir()), [])
        browser.pick_form("csv")

    def test_append_writes_the_file_back_in_place(self):
        browser = self.fresh_page()
        old = b"\xef\xbb\xbfPANTONE 100 C,1,2,3\r\nPANTONE 999 C,4,5,6"
        self.opened(browser, SAMPLE)
        folder = browser.choose_in_place("mine.csv", old)
        self.assertTrue(browser.element("append").is_selected(), "choosing the file to add to ticks Append")
        self.assertEqual(browser.convert(), "converted", browser.message())
        self.assertIn("after the 2 lines of mine.csv: Save writes the whole file back to mine.csv, where it is.",
                      browser.message())
        self.assertEqual(browser.element("download").text, "Save to mine.csv")
        self.assertEqual(self.save_ends(browser, browser.element("download").click), "saved", browser.message())
        self.assertEqual(browser.message(), "Added 7 colours to mine.csv")
        expected = self.expected(["--append", SAMPLE.name, "mine.csv"], {SAMPLE.name: SAMPLE.read_bytes(), "mine.csv": old})
        self.assertEqual(browser.private_file(folder, "mine.csv"), expected)

        # Changed by another program after the lines were made: left as it is, and said.
        self.assertEqual(browser.convert(), "converted", browser.message())
        changed = expected + b"PANTONE 1 C,7,8,9\n"
        browser.driver.execute_async_script("""
            const [folder, data, done] = arguments;
            navigator.storage.getDirectory().then(async (root) => {
              const handle = await (await root.getDirectoryHandle(folder)).getFileHandle('mine.csv');
              const writable = await handle.createWritable();
              await writable.write(new TextEncoder().encode(data));
              await writable.close();
              done();
            });""", folder, changed.decode("utf-8"))
        self.assertEqual(self.save_ends(browser, browser.element("download").click), "failed")
        self.assertIn("Not saved: mine.csv changed after the lines were made from it, and is as it was. Convert again",
                      browser.message())
        self.assertFalse(browser.element("download").is_enabled())
        self.assertEqual(browser.private_file(folder, "mine.csv"), changed)

        # A write that fails leaves the file as it was, and the words say why.
        self.assertEqual(browser.convert(), "converted", browser.message())
        browser.driver.execute_script("""
            const create = FileSystemFileHandle.prototype.createWritable;
            FileSystemFileHandle.prototype.createWritable = async function failing(...options) {
              const writable = await create.apply(this, options);
              writable.write = async () => { throw new DOMException('The disk is full.', 'QuotaExceededError'); };
              return writable;
            };""")
        self.assertEqual(self.save_ends(browser, browser.element("download").click), "failed")
        self.assertIn("Wasatch Special Color (output) file error.\nSaving the CSV form failed: mine.csv: The disk is full.",
                      browser.message())
        self.assertEqual(browser.private_file(folder, "mine.csv"), changed)
        self.assertTrue(browser.element("download").is_enabled(), "Save can be pressed again")
        browser.driver.refresh()
        browser.wait_settled(0)

    def test_without_the_api_a_download_says_where_to_look(self):
        browser = Browser(file_system_access=False)
        try:
            self.assertEqual(browser.open(self.server.url), "ready", browser.message())
            self.opened(browser, SAMPLE)
            self.assertEqual(browser.convert(), "converted", browser.message())
            self.assertIn("Download saves them as PANTONE_Color_Database.csv in the browser's downloads.",
                          browser.message())
            self.assertEqual(browser.element("download").text, "Download PANTONE_Color_Database.csv")
            name, data = browser.save()
            self.assertEqual((name, data), (FILE_NAMES["csv"], self.expected([SAMPLE.name, "out.csv"],
                                                                                {SAMPLE.name: SAMPLE.read_bytes()})))
            self.assertIn("Downloaded 7 colours as PANTONE_Color_Database.csv: look for it in the browser's downloads "
                          "folder.", browser.message())
            self.assertIn("PANTONE_Color_Database (1).csv", browser.message())
            # A file to append to from the input: the whole file, under its name.
            existing = self.folder / "mine.csv"
            existing.write_bytes(b"PANTONE 100 C,1,2,3\n")
            browser.choose("existing", existing)
            self.assertEqual(browser.convert(), "converted", browser.message())
            self.assertEqual(browser.save(), ("mine.csv", self.expected(
                ["--append", SAMPLE.name, "mine.csv"], {SAMPLE.name: SAMPLE.read_bytes(), "mine.csv": existing.read_bytes()})))
        finally:
            browser.quit()

    # ---- what is handed to the page -------------------------------------

    def test_drops_and_the_files_the_system_opens_the_page_with(self):
        browser = self.fresh_page()
        # On "File to append to", a file becomes the file to append to, not the table.
        self.opened(browser, SAMPLE)
        old = b"PANTONE 100 C,1,2,3\n"
        drop(browser, "#existing-choice", {"mine.csv": old})
        wait_for(browser.driver, lambda: browser.element("append").is_selected(), "Append ticked by the drop")
        self.assertIn("sample-table.txt", browser.message())
        self.assertEqual(browser.convert(), "converted", browser.message())
        self.assertEqual(browser.save(), ("mine.csv", self.expected(
            ["--append", SAMPLE.name, "mine.csv"], {SAMPLE.name: SAMPLE.read_bytes(), "mine.csv": old})))
        browser.set_append(False)

        # Two files dropped on the page: the first is read, the second named and left alone.
        before = browser.step()
        drop(browser, "#table", {"first.txt": SAMPLE.read_bytes(), "second.txt": b"Name\tL*\ta*\tb*\n"})
        self.assertEqual(browser.wait_settled(before), "opened", browser.message())
        self.assertTrue(browser.message().startswith("first.txt: "), browser.message())
        self.assertEqual(browser.element("drop-note").text,
                         '"second.txt", handed over with "first.txt", was left alone: the page takes one file at a time.')

        # The installed page opens the files double-clicked in the system through its launch queue.
        folder = browser.make_private_file("launched.txt", SAMPLE.read_bytes())
        before = browser.step()
        browser.driver.execute_script("""
            const [folder] = arguments;
            navigator.storage.getDirectory().then(async (root) => {
              const handle = await (await root.getDirectoryHandle(folder)).getFileHandle('launched.txt');
              window.launchConsumer({ files: [handle, { kind: 'file', name: 'other.cxf' }] });
            });""", folder)
        self.assertEqual(browser.wait_settled(before), "opened", browser.message())
        self.assertTrue(browser.message().startswith("launched.txt: 7 colours"), browser.message())
        self.assertIn('"other.cxf", handed over with "launched.txt", was left alone', browser.element("drop-note").text)

    def test_a_file_chosen_before_the_module_has_loaded_is_read_once_it_has(self):
        server = SlowModuleServer(ARGS.site)
        browser = Browser()
        try:
            browser.driver.get(server.url)
            # Ready to choose while the module is still held back.
            self.assertEqual(browser.wait_settled(0, timeout=10), "ready", browser.message())
            self.assertFalse(server.released.is_set())
            self.assertTrue(browser.element("file").is_enabled())
            before = browser.step()
            browser.element("file").send_keys(str(SAMPLE))
            time.sleep(0.3)
            self.assertEqual(browser.state(), "reading", browser.message())
            server.release()
            self.assertEqual(browser.wait_settled(before), "opened", browser.message())
            self.assertEqual(browser.convert(), "converted", browser.message())
        finally:
            browser.quit()
            server.stop()

    # ---- an app, not a tab ------------------------------------------------

    def test_installs_and_works_with_the_server_gone(self):
        site = self.folder / "site"
        shutil.copytree(ARGS.site, site)
        server = Server(site)
        browser = Browser()
        try:
            browser.driver.get(server.url)
            self.assertEqual(browser.wait_settled(0), "ready", browser.message())
            wait_for(browser.driver, lambda: browser.driver.execute_script(
                "return document.body.dataset.offline === 'ready' && Boolean(navigator.serviceWorker.controller)"),
                "the service worker's taking over")
            errors = browser.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
            self.assertEqual(errors, [])
            manifest = browser.driver.execute_cdp_cmd("Page.getAppManifest", {})
            self.assertEqual(manifest["errors"], [])
            handlers = browser.driver.execute_script("""
                return fetch('manifest.webmanifest').then((r) => r.json()).then((m) => [m.display, m.file_handlers
                  .flatMap((h) => Object.values(h.accept)).flat()]);""")
            self.assertEqual(handlers[0], "standalone")
            self.assertEqual(set(handlers[1]), OPENED_EXTENSIONS)

            # A new version served: fetched, and said, while this one runs on.
            (site / "style.css").write_text((site / "style.css").read_text() + "\n/* the next version */\n")
            for packed in site.glob("*.gz"):
                packed.unlink()
            worker = site / "sw.js"
            worker.write_text(worker.read_text().replace("const VERSION = '", "const VERSION = 'next-"))
            browser.driver.refresh()
            browser.wait_settled(0)
            wait_for(browser.driver, lambda: browser.element("update").is_displayed(), "the notice of the new version")
            self.assertIn("A new version of Pigmora is ready.", browser.element("update").text)
            browser.element("reload").click()
            wait_for(browser.driver, lambda: browser.driver.execute_script(
                "return fetch('style.css').then((r) => r.text()).then((t) => t.includes('the next version'))"),
                "the reload into the new version")

            # The server gone: a reload starts, reads, converts and saves.
            server.stop()
            browser.driver.refresh()
            self.assertEqual(browser.wait_settled(0), "ready", browser.message())
            self.opened(browser, SAMPLE)
            self.assertEqual(browser.convert(), "converted", browser.message())
            self.assertEqual(browser.save()[1], self.expected([SAMPLE.name, "out.csv"], {SAMPLE.name: SAMPLE.read_bytes()}))
            # The browser's own look for a newer version finds no server: no fault of the page's.
            self.assertEqual([e for e in browser.console_errors() if "ERR_CONNECTION_REFUSED" not in e], [])
        finally:
            browser.quit()
            server.stop()

    def test_the_options_and_the_file_appended_to_survive_a_reload(self):
        browser = Browser()
        try:
            self.assertEqual(browser.open(self.server.url), "ready", browser.message())
            browser.pick_form("special")
            browser.element("pantone-only").click()
            table = table_of_144(self.folder)
            old = b"SPOTCOLOR_NAME:PANTONE 1 C; D50_LAB:1,2,3\n"
            folder = browser.choose_in_place("specialColors", old)
            browser.driver.refresh()
            self.assertEqual(browser.wait_settled(0), "ready", browser.message())
            self.assertEqual(browser.element("form").get_attribute("value"), "special")
            self.assertFalse(browser.element("pantone-only").is_selected())
            self.assertFalse(browser.element("append").is_selected(), "Append starts unticked, as in the window")
            wait_for(browser.driver, lambda: browser.element("existing-kept").is_displayed(), "the kept file named")
            self.assertEqual(browser.element("existing-kept").text, "specialColors (appended to last time)")
            # Ticked, Append takes the file kept, reads it as it is now, and writes it back.
            self.opened(browser, table)
            browser.set_append(True)
            self.assertEqual(browser.convert(), "converted", browser.message())
            self.assertEqual(self.save_ends(browser, browser.element("download").click), "saved", browser.message())
            self.assertEqual(browser.private_file(folder, "specialColors"), self.expected(
                ["--append", "--form", "special", "--all-names", table.name, "specialColors"],
                {table.name: table.read_bytes(), "specialColors": old}))
        finally:
            browser.quit()

    def test_keys_as_in_the_window(self):
        browser = self.fresh_page()
        # Enter converts where the focused control has no use for it (a check box).
        self.opened(browser, SAMPLE)
        browser.driver.execute_script("document.getElementById('pantone-only').focus()")
        before = browser.step()
        press(browser, Keys.ENTER)
        self.assertEqual(browser.wait_settled(before), "converted", browser.message())
        # Ctrl+O opens the colour file's dialog; F1 shows the help.
        browser.driver.execute_script("""
            window.opening = 0;
            document.getElementById('file').addEventListener('click', (event) => {
              ++window.opening;
              event.preventDefault();
            });""")
        press(browser, "o", modifier=Keys.CONTROL)
        self.assertEqual(browser.driver.execute_script("return window.opening"), 1)
        press(browser, Keys.F1)
        self.assertEqual(browser.driver.execute_script("return document.activeElement.id"), "help")
        # Ctrl+S with a table and no lines yet makes them, then saves them, as the window's Save does.
        browser.driver.refresh()
        browser.wait_settled(0)
        self.opened(browser, SAMPLE)
        folder = browser.answer_save_dialog()
        self.assertEqual(self.save_ends(browser, lambda: press(browser, "s", modifier=Keys.CONTROL)), "saved",
                         browser.message())
        self.assertEqual(browser.private_file(folder, FILE_NAMES["csv"]),
                         self.expected([SAMPLE.name, "out.csv"], {SAMPLE.name: SAMPLE.read_bytes()}))

    def test_the_site_opened_from_its_folder_says_what_to_open(self):
        browser = Browser()
        try:
            browser.driver.get((Path(ARGS.site).resolve() / "index.html").as_uri())
            self.assertEqual(browser.wait_settled(0, timeout=10), "failed", browser.message())
            self.assertIn("Open offline/pigmora.html instead", browser.message())
        finally:
            browser.quit()

    # ---- seeing every value -------------------------------------------------

    def tables_to_see(self):
        tables = [(SAMPLE, True), (table_of_144(self.folder), True)]
        if TARGET_144.is_file():
            # Its names are numbers: every one is converted with the rule off.
            tables.append((TARGET_144, False))
        return tables

    def show(self, browser, path, pantone_only):
        # A table of no PANTONE name is refused until the rule is off.
        expected = "opened" if pantone_only else ("opened", "refused")
        state = browser.choose("file", path)
        if isinstance(expected, tuple):
            self.assertIn(state, expected, browser.message())
        else:
            self.assertEqual(state, expected, browser.message())
        browser.wait_checked()
        if browser.element("pantone-only").is_selected() != pantone_only:
            before = browser.step()
            browser.element("pantone-only").click()
            browser.wait_settled(before)
            browser.wait_checked()
        self.assertEqual(browser.convert(), "converted", browser.message())

    def test_no_value_is_cut_at_1366_px(self):
        browser = Browser(width=1366, height=768)
        try:
            self.assertEqual(browser.open(self.server.url), "ready", browser.message())
            self.assertEqual(browser.element("warnings-title").text, "Warnings", "no file read, nothing to say of it")
            for path, pantone_only in self.tables_to_see():
                with self.subTest(table=path.name):
                    self.show(browser, path, pantone_only)
                    for view in ("table", "output"):
                        cut, misaligned = browser.driver.execute_async_script("""
                            const [id, done] = arguments;
                            const viewport = document.querySelector(`#${id} .lineview-viewport`);
                            const header = [...viewport.querySelector('.lineview-header').children];
                            const cut = new Set();
                            const misaligned = new Set();
                            const look = () => {
                              for (const row of viewport.querySelectorAll('.lineview-row[data-index]')) {
                                [...row.children].forEach((cell, column) => {
                                  if (cell.scrollWidth > cell.clientWidth + 0.5) cut.add(cell.textContent);
                                  const left = header[column].getBoundingClientRect().left;
                                  if (!cell.classList.contains('text') && Math.abs(cell.getBoundingClientRect().left - left) > 0.5) {
                                    misaligned.add(`${row.dataset.index}:${column}`);
                                  }
                                });
                              }
                            };
                            const step = () => {
                              look();
                              if (viewport.scrollTop + viewport.clientHeight >= viewport.scrollHeight) {
                                viewport.scrollTop = 0;
                                done([[...cut], [...misaligned]]);
                                return;
                              }
                              viewport.scrollTop += viewport.clientHeight / 2;
                              requestAnimationFrame(() => requestAnimationFrame(step));
                            };
                            setTimeout(step, 200);""", view)
                        self.assertEqual(cut, [], f"{view}: cut")
                        self.assertEqual(misaligned, [], f"{view}: not under its column's name")
                    first = browser.driver.execute_script(
                        "const row = document.querySelector('#table .lineview-row[data-index=\"0\"]');"
                        "return [row.classList.contains('file-header'), row.children[1].textContent,"
                        " row.querySelectorAll('.swatch').length]")
                    self.assertEqual(first, [True, "header", 0], "line 1 is marked as the header, with no colour")
            # The buttons stand in one row above the lines at this width.
            tops = browser.driver.execute_script(
                "return ['convert', 'download'].map((id) => document.getElementById(id).getBoundingClientRect().top)")
            self.assertEqual(tops[0], tops[1])
        finally:
            browser.quit()

    def test_print_preview_holds_every_row_with_its_swatch(self):
        browser = self.fresh_page()
        for path, pantone_only in self.tables_to_see()[1:]:
            with self.subTest(table=path.name):
                self.show(browser, path, pantone_only)
                rows = browser.driver.execute_script("""
                    window.dispatchEvent(new Event('beforeprint'));
                    const rows = [...document.querySelectorAll('#print-sheet tbody tr')].map((row) => [
                      row.querySelector('.name').textContent, row.querySelector('.value').textContent,
                      getComputedStyle(row.querySelector('.swatch')).backgroundColor]);
                    window.dispatchEvent(new Event('afterprint'));
                    return rows;""")
                self.assertEqual(len(rows), 144)
                pdf = base64.b64decode(browser.driver.execute_cdp_cmd("Page.printToPDF", {})["data"])
                (self.folder / "sheet.pdf").write_bytes(pdf)
                text = subprocess.run(["pdftotext", "-layout", str(self.folder / "sheet.pdf"), "-"],
                                      capture_output=True, text=True, check=True).stdout
                self.assertIn(path.name, text)
                missing = [name for name, value, _ in rows if f"{name} " not in text and f"{value}" not in text]
                self.assertEqual(missing, [], "rows the print leaves out")
                colours = printed_colours(self.folder / "sheet.pdf", self.folder)
                unseen = [name for name, _, colour in rows if not seen(colour, colours)]
                self.assertEqual(unseen, [], "rows printed without their swatch")
        self.assertFalse(browser.element("print-sheet").is_displayed(), "the sheet is printed only")

    # ---- accessibility -----------------------------------------------------------

    def test_axe_finds_no_violation_in_any_state(self):
        if not ARGS.axe or not Path(ARGS.axe).is_file():
            self.skipTest("axe-core not given (make web-test installs it: scripts/setup-web.sh --test-tools)")
        axe = Path(ARGS.axe).read_text(encoding="utf-8")
        browser = Browser()
        try:
            browser.open(self.server.url)
            faulty = self.folder / "faulty.txt"
            faulty.write_bytes(b"Name\tL*\ta*\tb*\nPANTONE \xae C\t1\t2\t3\n")
            refused = self.folder / "no-pantone.txt"
            refused.write_text("Name\tL*\ta*\tb*\nPantone 286 C\t23\t22\t-66\n", encoding="utf-8")
            states = [
                ("ready", lambda: None),
                ("opened, with warnings", lambda: self.opened(browser, SAMPLE)),
                ("converted", browser.convert),
                ("a warning chosen", lambda: browser.driver.execute_script(
                    "document.querySelector('#warnings .lineview-row').click()")),
                ("saved", lambda: browser.save()),
                ("refused", lambda: browser.choose("file", refused)),
                ("failed", lambda: browser.choose("file", faulty)),
                ("phone", lambda: browser.set_viewport(390, 844)),
                ("forced colours", lambda: browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                    "features": [{"name": "forced-colors", "value": "active"}]})),
            ]
            for name, reach in states:
                with self.subTest(state=name):
                    reach()
                    browser.wait_checks_ended()
                    violations = browser.driver.execute_async_script(axe + """
                        const done = arguments[arguments.length - 1];
                        axe.run(document, { resultTypes: ['violations'] }).then((result) => done(result.violations.map(
                          (v) => `${v.id}: ${v.help}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)));""")
                    self.assertEqual(violations, [])
            # The failure's words name what the page has, and its support address writes to it.
            self.assertIn("Press the Help Button", browser.message())
            self.assertEqual(browser.element("help-button").tag_name, "button")
            link = browser.driver.execute_script(
                "const a = document.querySelector('#message a'); return a && [a.href, a.textContent]")
            self.assertTrue(link and link[0] == f"mailto:{link[1]}" and link[1] in browser.message(), link)
            # High contrast keeps the swatches' own colours and out-of-gamut marks, framed.
            self.opened(browser, SAMPLE)
            looks = """
                return [...document.querySelectorAll('#table .swatch, #table .gamut')].map((element) => {
                  const style = getComputedStyle(element);
                  return [style.backgroundColor, style.forcedColorAdjust, style.outlineStyle];
                });"""
            forced = browser.driver.execute_script(looks)
            browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
            normal = browser.driver.execute_script(looks)
            self.assertEqual([colour for colour, _, _ in forced], [colour for colour, _, _ in normal])
            self.assertEqual({(adjust, outline) for _, adjust, outline in forced}, {("none", "solid")})
        finally:
            browser.quit()


def printed_colours(pdf, folder):
    """The colours of the pixels of the pdf's pages, each part to 4 levels in 256."""
    subprocess.run(["pdftoppm", "-r", "48", str(pdf), str(folder / "page")], check=True)
    colours = set()
    for page in folder.glob("page*.ppm"):
        data = page.read_bytes()
        # P6, width, height, the largest value, one blank, then the pixels.
        fields = data.split(maxsplit=4)
        pixels = fields[4]
        colours.update((pixels[i] >> 2, pixels[i + 1] >> 2, pixels[i + 2] >> 2) for i in range(0, len(pixels) - 2, 3))
        page.unlink()
    return colours


def seen(css_colour, colours):
    """rgb(r, g, b) among the colours, or next to them (rounding, the PDF's own colour space)."""
    r, g, b = (int(part) >> 2 for part in css_colour[css_colour.index("(") + 1:-1].split(",")[:3])
    return any((r + i, g + j, b + k) in colours for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1))


def main():
    global ARGS
    parser = argparse.ArgumentParser(description="The page as the desktop app, in headless Chromium.")
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--offline", required=True, type=Path)
    parser.add_argument("--convert", required=True, help="the native pigmora-convert")
    parser.add_argument("--axe", help="axe-core's axe.min.js")
    ARGS, rest = parser.parse_known_args()
    ARGS.convert = str(Path(ARGS.convert).resolve())
    page_test.ARGS = ARGS
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

"""The page in headless Chromium, as a person uses it: the site served on
127.0.0.1 by web/serve.py (started and stopped by its process id), files
chosen through the page's own inputs, saved files caught: those the File
System Access API writes, in the browser's origin-private file system
(navigator.storage.getDirectory()), whose handles the test hands the page in
place of the system's Save and Open dialogs; downloads, in a folder.
Shared by the page's test, its screenshots and its benchmark.

Debian's chromium, chromium-driver and python3-selenium (scripts/setup-web.sh);
run with /usr/bin/python3, whose packages these are."""
import base64
import itertools
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

ROOT = Path(__file__).resolve().parents[2]
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# What the page says when it has finished with a request.
SETTLED = {"ready", "opened", "unrecognised", "failed", "converted", "refused", "saved"}
# What a Save ends in: saved, not saved, or a Save dialog closed.
SAVE_ENDS = {"saved", "failed", "converted", "refused"}
# A browser without the File System Access API, as Safari and Firefox are.
WITHOUT_FILE_SYSTEM_ACCESS = """
for (const name of ['showSaveFilePicker', 'showOpenFilePicker', 'showDirectoryPicker']) {
  delete window[name];
  delete Window.prototype[name];
}"""
# The bytes of a file of the origin-private file system, as base64.
READ_PRIVATE_FILE = """
const [folder, name, done] = arguments;
(async () => {
  const root = await navigator.storage.getDirectory();
  const file = await (await (await root.getDirectoryHandle(folder)).getFileHandle(name)).getFile();
  const reader = new FileReader();
  reader.onload = () => done(reader.result.slice(reader.result.indexOf(',') + 1));
  reader.readAsDataURL(file);
})().catch((error) => done({ error: String(error) }));"""
# A file of the origin-private file system made with the bytes given (base64).
WRITE_PRIVATE_FILE = """
const [folder, name, data, done] = arguments;
(async () => {
  const root = await navigator.storage.getDirectory();
  const handle = await (await root.getDirectoryHandle(folder, { create: true })).getFileHandle(name, { create: true });
  const writable = await handle.createWritable();
  await writable.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
  await writable.close();
  done(null);
})().catch((error) => done(String(error)));"""
# The Save dialog answered with a file of that name in a folder of the
# origin-private file system; window.savePicker keeps what it was asked.
ANSWER_SAVE_DIALOG = """
const [folder] = arguments;
window.savePicker = [];
window.showSaveFilePicker = async (options) => {
  window.savePicker.push(options);
  const root = await navigator.storage.getDirectory();
  return (await root.getDirectoryHandle(folder, { create: true })).getFileHandle(options.suggestedName, { create: true });
};"""
# The Open dialog answered with that file.
ANSWER_OPEN_DIALOG = """
const [folder, name] = arguments;
window.showOpenFilePicker = async () => {
  const root = await navigator.storage.getDirectory();
  return [await (await root.getDirectoryHandle(folder)).getFileHandle(name)];
};"""


class Server:
    """web/serve.py on a free port of 127.0.0.1."""

    def __init__(self, site):
        self.process = subprocess.Popen(
            [sys.executable, str(ROOT / "web" / "serve.py"), str(site), "--port", "0", "--quiet"],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if " at " not in line:
            self.stop()
            raise RuntimeError(f"web/serve.py did not start: {line!r}")
        self.url = line.split(" at ")[1].split()[0]

    def stop(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)
        self.process.stdout.close()


class Browser:
    def __init__(self, width=1400, height=1000, trace_requests=False, file_system_access=True, app=None):
        """app: an address to open in a window of its own, as an installed
        app opens, on the X display of $DISPLAY (not headless)."""
        self.downloads = Path(tempfile.mkdtemp(prefix="pigmora-downloads-"))
        self.choices = 0
        self.private_folders = itertools.count(1)
        options = Options()
        options.binary_location = CHROMIUM
        arguments = ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", f"--window-size={width},{height}",
                     "--lang=en-GB"]
        if app:
            # No bar of warnings above the page: it is the app's window.
            arguments += [f"--app={app}", "--window-position=0,0", "--test-type", "--no-first-run",
                          "--disable-background-networking", "--disable-component-update", "--disable-sync"]
            options.add_experimental_option("excludeSwitches", ["enable-automation"])
        else:
            arguments.append("--headless=new")
        for argument in arguments:
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "download.default_directory": str(self.downloads),
            "download.prompt_for_download": False,
        })
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        if trace_requests:
            # The network events of the log are the page's alone; the trace
            # also has the requests of its worker.
            options.add_experimental_option("perfLoggingPrefs",
                                            {"enableNetwork": True, "traceCategories": "devtools.timeline"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(self.downloads)})
        if not file_system_access:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WITHOUT_FILE_SYSTEM_ACCESS})

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.downloads, ignore_errors=True)
        for n in range(1, self.choices + 1):
            shutil.rmtree(self.downloads.parent / f"{self.downloads.name}-choice-{n}", ignore_errors=True)

    def element(self, id):
        return self.driver.find_element(By.ID, id)

    def state(self):
        return self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-state")

    def step(self):
        return int(self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-step") or 0)

    def message(self):
        return self.element("message").text

    def wait_settled(self, after_step, timeout=60, among=SETTLED):
        """Waits for the first message after after_step that ends a request
        (or that is among the states given)."""
        try:
            WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
                lambda _: self.step() > after_step and self.state() in among)
        except TimeoutException:
            raise AssertionError(f"the page did not finish within {timeout} s: "
                                 f"{self.state()}: {self.message()}") from None
        return self.state()

    def open(self, url):
        self.driver.get(url)
        return self.wait_settled(0)

    def choose(self, input_id, path):
        """Chooses the file in the input, as a copy of its own under the same
        name: a file input tells nothing when the path chosen is the same."""
        self.choices += 1
        folder = self.downloads.parent / f"{self.downloads.name}-choice-{self.choices}"
        folder.mkdir()
        copy = folder / Path(path).name
        shutil.copyfile(path, copy)
        before = self.step()
        self.element(input_id).send_keys(str(copy))
        if input_id == "file":
            return self.wait_settled(before)
        return None

    def wait_checked(self, timeout=60):
        """Waits for the checks of every row, which come after the table."""
        try:
            WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(
                lambda _: self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-checks") == "done")
        except TimeoutException:
            raise AssertionError(f"the checks did not come in within {timeout} s: {self.message()}") from None

    def wait_checks_ended(self, timeout=60):
        """Waits until the checks are in or could not be made."""
        try:
            WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(
                lambda _: self.driver.find_element(By.TAG_NAME, "body").get_attribute("data-checks") != "pending")
        except TimeoutException:
            raise AssertionError(f"the checks did not end within {timeout} s: {self.message()}") from None

    def last_row_text(self, view_id):
        """The text of a view's last line, scrolled into sight."""
        return self.driver.execute_async_script("""
            const [id, done] = arguments;
            const viewport = document.querySelector(`#${id} .lineview-viewport`);
            viewport.scrollTop = viewport.scrollHeight;
            const rows = () => [...viewport.querySelectorAll('.lineview-row[data-index]')];
            const last = () => rows().reduce((a, b) => (Number(b.dataset.index) > Number(a.dataset.index) ? b : a));
            requestAnimationFrame(() => requestAnimationFrame(() => done(last().textContent)));
        """, view_id)

    def pick_form(self, form):
        select = Select(self.element("form"))
        if select.first_selected_option.get_attribute("value") == form:
            return
        before = self.step()
        select.select_by_value(form)
        if self.element("convert").is_enabled():
            self.wait_settled(before)

    def set_append(self, on):
        box = self.element("append")
        if box.is_selected() != on:
            box.click()

    def convert(self):
        before = self.step()
        self.element("convert").click()
        return self.wait_settled(before)

    def private_file(self, folder, name):
        """The bytes of a file the page wrote in the origin-private file system."""
        data = self.driver.execute_async_script(READ_PRIVATE_FILE, folder, name)
        if isinstance(data, dict):
            raise AssertionError(f"{folder}/{name}: {data['error']}")
        return base64.b64decode(data)

    def make_private_file(self, name, data):
        """A file of the origin-private file system, in a folder of its own: its folder."""
        folder = f"made-{next(self.private_folders)}"
        error = self.driver.execute_async_script(WRITE_PRIVATE_FILE, folder, name, base64.b64encode(data).decode())
        if error:
            raise AssertionError(f"{name}: {error}")
        return folder

    def answer_save_dialog(self):
        """The next Save dialogs answer with the name proposed, in a new folder
        of the origin-private file system: its name."""
        folder = f"saved-{next(self.private_folders)}"
        self.driver.execute_script(ANSWER_SAVE_DIALOG, folder)
        return folder

    def choose_in_place(self, name, data):
        """The file to append to, chosen through the Open dialog: a file of the
        origin-private file system holding data. Returns its folder."""
        folder = self.make_private_file(name, data)
        self.driver.execute_script(ANSWER_OPEN_DIALOG, folder, name)
        self.driver.execute_script("document.getElementById('existing').click()")
        WebDriverWait(self.driver, 10, poll_frequency=0.02).until(
            lambda _: self.driver.execute_script("return document.getElementById('existing').files[0]?.name") == name)
        return folder

    def save(self, button_id="download", timeout=30):
        """Clicks the button and returns (name, bytes) of the file it saved:
        through the Save dialog, answered with a file of the origin-private
        file system under the name proposed, or, in a browser without the
        API, as a download."""
        if not self.driver.execute_script("return typeof window.showSaveFilePicker === 'function'"):
            return self.download(button_id, timeout)
        folder = self.answer_save_dialog()
        before = self.step()
        self.element(button_id).click()
        state = self.wait_settled(before, timeout, among=SAVE_ENDS)
        if state != "saved":
            raise AssertionError(f"{button_id}: not saved: {state}: {self.message()}")
        (options,) = self.driver.execute_script("return window.savePicker")
        name = options["suggestedName"]
        return name, self.private_file(folder, name)

    def download(self, button_id="download", timeout=30):
        """Clicks the button and returns (name, bytes) of what the browser saved."""
        for leftover in self.downloads.iterdir():
            leftover.unlink()
        self.element(button_id).click()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            done = [p for p in self.downloads.iterdir() if not p.name.endswith(".crdownload")]
            if done:
                time.sleep(0.05)  # the file is renamed once complete; let its size settle
                return done[0].name, done[0].read_bytes()
            time.sleep(0.02)
        raise AssertionError(f"{button_id}: nothing was downloaded within {timeout} s")

    def requests(self):
        """Every URL the browser asked for since the last call: the page's
        requests, and with trace_requests its worker's too."""
        urls = []
        for entry in self.driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            if event["method"] == "Network.requestWillBeSent":
                urls.append(event["params"]["request"]["url"])
            elif event["method"] == "Tracing.dataCollected" and event["params"].get("name") == "ResourceSendRequest":
                urls.append(event["params"].get("args", {}).get("data", {}).get("url", ""))
        return urls

    def console_errors(self):
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def set_viewport(self, width, height, scale=1):
        """The page laid out for a screen of width × height CSS pixels (a
        headless window has a minimum width, a phone's is narrower)."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": width < 500})
        time.sleep(0.3)

    def screenshot(self, path):
        self.driver.save_screenshot(str(path))

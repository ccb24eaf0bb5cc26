#!/usr/bin/env python3
"""Assembles the page from web/site/, the module Emscripten made and the
user guide's section on the page:

- the site (--site): index.html and the files beside it, for any static web
  server: an installable app (its manifest, and a service worker, sw.js, that
  keeps the files of this version for use with no network), its modules in
  one, page.js (fetched one after the other, they held the page back by half),
  each text file also gzipped beside it (name.gz) for a server that sends it so;
- the single-file page (--offline): the same page in one HTML file that a
  person can open from a folder, where a browser fetches neither a module
  nor a worker script. Its scripts and style stand inside it, its worker
  starts from a blob, and its module is handed to the worker as bytes.

Both carry a Content Security Policy that allows the page's own code only:
the site's files by 'self', the single file's inline code by its hashes.
"""
import argparse
import base64
import gzip
import hashlib
import json
import re
import shutil
from pathlib import Path

SITE_POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; "
               "base-uri 'none'; form-action 'none'")
GUIDE_BEGIN = "<!-- page section -->"
GUIDE_END = "<!-- end of page section -->"
# The page's modules in the order page.js and the single file run them: each
# before those that import it (main.js imports the others).
PAGE_MODULES = ["lineview.js", "columns.js", "settings.js", "files.js", "keys.js", "launch.js", "offline.js",
                "print.js", "saving.js", "main.js"]
PAGE_SCRIPT = "page.js"
SITE_FILES = ["worker.js", "unserved.js", "style.css", "manifest.webmanifest", "icon.svg", "icon-192.png",
              "icon-512.png", "icon-maskable-512.png"]
MODULE_TAG = '<script type="module" src="main.js"></script>'
# The service worker, written with the version and the files it keeps.
SERVICE_WORKER = "sw.js"
SITE_ONLY_BEGIN = "<!-- site only"
SITE_ONLY_END = "<!-- end of site only -->"
# Sent gzipped by a server that can (web/serve.py does); images are compressed already.
COMPRESSED = {".html", ".js", ".css", ".svg", ".wasm", ".webmanifest"}


def guide_section(guide):
    text = guide.read_text(encoding="utf-8")
    begin, end = text.find(GUIDE_BEGIN), text.find(GUIDE_END)
    if begin < 0 or end < begin:
        raise SystemExit(f"{guide}: the page's section is missing: mark it with {GUIDE_BEGIN} and {GUIDE_END}")
    section = text[begin + len(GUIDE_BEGIN):end].strip()
    # Its heading names the page's help section.
    return re.sub(r'<h2 id="[^"]*">', '<h2 id="help-title">', section, count=1)


def page(sources, guide, policy, site):
    text = (sources / "index.html").read_text(encoding="utf-8")
    begin, end = text.find(SITE_ONLY_BEGIN), text.find(SITE_ONLY_END)
    if begin < 0 or end < begin or MODULE_TAG not in text:
        raise SystemExit(f"index.html: the site's own part is missing (mark it with {SITE_ONLY_BEGIN} and "
                         f"{SITE_ONLY_END}), or {MODULE_TAG}, which the build replaces")
    if site:
        text = text.replace(MODULE_TAG, MODULE_TAG.replace("main.js", PAGE_SCRIPT))
    else:
        text = text[:begin] + text[end + len(SITE_ONLY_END):].lstrip("\n")
    return text.replace("@CONTENT_SECURITY_POLICY@", policy).replace("<!-- guide -->", guide)


def without_module_syntax(source, name):
    """A module's code to run inside another: its imports are what came
    before it, its exports plain declarations."""
    # An import may take several lines: its names, then where from.
    source = re.sub(r"^\s*import\s[^;'\"]*?\sfrom\s+(['\"])[^'\"]+\1;?[ \t]*$", "", source, flags=re.M)
    lines = []
    for line in source.splitlines():
        if re.match(r"\s*export\s+default\s+\w+;\s*$", line):
            continue
        lines.append(re.sub(r"^export\s+(?=(class|function|const|let|async)\b)", "", line))
    code = "\n".join(lines)
    if re.search(r"^\s*(import|export)\b", code, re.M) or "</script" in code.lower():
        raise SystemExit(f"{name}: cannot be put inside the single-file page: "
                         "an import or export it does not expect, or a closing script tag")
    return code


# The names each module declares at its top level: in the single file they
# all share one scope, where a name declared twice stops the page.
TOP_LEVEL = re.compile(r"^(?:export\s+)?(?:async\s+)?(?:function\*?|class|const|let|var)\s+([A-Za-z_$][\w$]*)", re.M)


def check_one_scope(sources):
    declared = {}
    for module in PAGE_MODULES:
        for name in TOP_LEVEL.findall((sources / module).read_text(encoding="utf-8")):
            if name in declared:
                raise SystemExit(f"{module}: {name} is declared in {declared[name]} too: the single-file page runs "
                                 "the modules in one scope, so each top-level name must be the only one")
            declared[name] = module


def page_script(sources):
    """The page's modules as one module's code, in the order they run."""
    return "\n".join(without_module_syntax((sources / m).read_text(encoding="utf-8"), m) for m in PAGE_MODULES)


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def offline_page(sources, guide, module_js, module_wasm):
    style = (sources / "style.css").read_text(encoding="utf-8")
    script = page_script(sources)
    # The worker is a classic script here: a page opened from a folder may
    # not start a module worker, even from its own blob. The module asks
    # for its own address only to find its .wasm, which it is handed.
    glue = module_js.read_text(encoding="utf-8").replace("import.meta.url", "self.location.href")
    worker = (without_module_syntax(glue, module_js.name) + "\n"
              + without_module_syntax((sources / "worker.js").read_text(encoding="utf-8"), "worker.js"))
    wasm = base64.b64encode(module_wasm.read_bytes()).decode()
    icon = base64.b64encode((sources / "icon.svg").read_bytes()).decode()
    style = "\n" + style
    script = "\n" + script + "\n"
    policy = (f"default-src 'none'; script-src {sha256(script)} 'wasm-unsafe-eval'; style-src {sha256(style)}; "
              "img-src data:; worker-src blob:; object-src 'none'; base-uri 'none'; form-action 'none'")
    text = page(sources, guide, policy, site=False)
    replacements = {
        '<link rel="stylesheet" href="style.css">': f"<style>{style}</style>",
        '<link rel="icon" href="icon.svg" type="image/svg+xml">':
            f'<link rel="icon" href="data:image/svg+xml;base64,{icon}" type="image/svg+xml">',
        MODULE_TAG: (
            f'<script type="text/plain" id="worker-code">{worker}</script>\n'
            f'<script type="application/octet-stream" id="wasm-code">{wasm}</script>\n'
            f'<script type="module">{script}</script>'),
    }
    for old, new in replacements.items():
        if old not in text:
            raise SystemExit(f"index.html: {old} is missing; the single-file page replaces it")
        text = text.replace(old, new)
    return text


def write_service_worker(sources, site, kept):
    """sw.js with the files it keeps and their version: a digest of them all,
    so any change to one is a new version for the browsers that have the old."""
    digest = hashlib.sha256()
    for name in kept:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    text = (sources / SERVICE_WORKER).read_text(encoding="utf-8")
    files = json.dumps(["./", *kept])
    if "@VERSION@" not in text or "@FILES@" not in text:
        raise SystemExit(f"{SERVICE_WORKER}: @VERSION@ and @FILES@ are where the build writes the version and files")
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", files)
    (site / SERVICE_WORKER).write_text(text, encoding="utf-8")


def write_gzipped(path):
    # No name or time inside: the same files give the same bytes.
    with open(path.with_name(path.name + ".gz"), "wb") as out:
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as packed:
            packed.write(path.read_bytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources", type=Path, required=True)
    parser.add_argument("--guide", type=Path, required=True)
    parser.add_argument("--module", type=Path, required=True, help="the module's .js; its .wasm beside it")
    parser.add_argument("--site", type=Path, required=True)
    parser.add_argument("--offline", type=Path, required=True)
    args = parser.parse_args()

    module_js = args.module
    module_wasm = module_js.with_suffix(".wasm")
    guide = guide_section(args.guide)

    check_one_scope(args.sources)
    args.site.mkdir(parents=True, exist_ok=True)
    for name in SITE_FILES:
        shutil.copyfile(args.sources / name, args.site / name)
    shutil.copyfile(module_js, args.site / module_js.name)
    shutil.copyfile(module_wasm, args.site / module_wasm.name)
    (args.site / PAGE_SCRIPT).write_text(page_script(args.sources), encoding="utf-8")
    (args.site / "index.html").write_text(page(args.sources, guide, SITE_POLICY, site=True), encoding="utf-8")
    kept = ["index.html", PAGE_SCRIPT, *SITE_FILES, module_js.name, module_wasm.name]
    write_service_worker(args.sources, args.site, kept)
    for name in [*kept, SERVICE_WORKER]:
        if Path(name).suffix in COMPRESSED:
            write_gzipped(args.site / name)

    args.offline.parent.mkdir(parents=True, exist_ok=True)
    args.offline.write_text(offline_page(args.sources, guide, module_js, module_wasm), encoding="utf-8")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Assembles the page from web/site/, the module Emscripten made and the
user guide's section on the page:

- the site (--site): index.html and the files beside it, for any static web
  server;
- the single-file page (--offline): the same page in one HTML file that a
  person can open from a folder, where a browser fetches neither a module
  nor a worker script. Its scripts and style stand inside it, its worker
  starts from a blob, and its module is handed to the worker as bytes.

Both carry a Content Security Policy that allows the page's own code only:
the site's files by 'self', the single file's inline code by its hashes.
"""
import argparse
import base64
import hashlib
import re
import shutil
from pathlib import Path

SITE_POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; "
               "base-uri 'none'; form-action 'none'")
GUIDE_BEGIN = "<!-- page section -->"
GUIDE_END = "<!-- end of page section -->"
SITE_FILES = ["style.css", "main.js", "lineview.js", "worker.js", "icon.svg"]
# The page's modules in the order the single file runs them: each before
# those that import it.
PAGE_MODULES = ["lineview.js", "main.js"]


def guide_section(guide):
    text = guide.read_text(encoding="utf-8")
    begin, end = text.find(GUIDE_BEGIN), text.find(GUIDE_END)
    if begin < 0 or end < begin:
        raise SystemExit(f"{guide}: the page's section is missing: mark it with {GUIDE_BEGIN} and {GUIDE_END}")
    section = text[begin + len(GUIDE_BEGIN):end].strip()
    # Its heading names the page's help section.
    return re.sub(r'<h2 id="[^"]*">', '<h2 id="help-title">', section, count=1)


def page(sources, guide, policy):
    text = (sources / "index.html").read_text(encoding="utf-8")
    return text.replace("@CONTENT_SECURITY_POLICY@", policy).replace("<!-- guide -->", guide)


def without_module_syntax(source, name):
    """A module's code to run inside another: its imports are what came
    before it, its exports plain declarations."""
    lines = []
    for line in source.splitlines():
        if re.match(r"\s*import\s.*\sfrom\s", line):
            continue
        if re.match(r"\s*export\s+default\s+\w+;\s*$", line):
            continue
        lines.append(re.sub(r"^export\s+(?=(class|function|const|let|async)\b)", "", line))
    code = "\n".join(lines)
    if re.search(r"^\s*(import|export)\b", code, re.M) or "</script" in code.lower():
        raise SystemExit(f"{name}: cannot be put inside the single-file page: "
                         "an import or export it does not expect, or a closing script tag")
    return code


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def offline_page(sources, guide, module_js, module_wasm):
    style = (sources / "style.css").read_text(encoding="utf-8")
    script = "\n".join(without_module_syntax((sources / m).read_text(encoding="utf-8"), m) for m in PAGE_MODULES)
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
    text = page(sources, guide, policy)
    replacements = {
        '<link rel="stylesheet" href="style.css">': f"<style>{style}</style>",
        '<link rel="icon" href="icon.svg" type="image/svg+xml">':
            f'<link rel="icon" href="data:image/svg+xml;base64,{icon}" type="image/svg+xml">',
        '<script type="module" src="main.js"></script>': (
            f'<script type="text/plain" id="worker-code">{worker}</script>\n'
            f'<script type="application/octet-stream" id="wasm-code">{wasm}</script>\n'
            f'<script type="module">{script}</script>'),
    }
    for old, new in replacements.items():
        if old not in text:
            raise SystemExit(f"index.html: {old} is missing; the single-file page replaces it")
        text = text.replace(old, new)
    return text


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

    args.site.mkdir(parents=True, exist_ok=True)
    for name in SITE_FILES:
        shutil.copyfile(args.sources / name, args.site / name)
    shutil.copyfile(module_js, args.site / module_js.name)
    shutil.copyfile(module_wasm, args.site / module_wasm.name)
    (args.site / "index.html").write_text(page(args.sources, guide, SITE_POLICY), encoding="utf-8")

    args.offline.parent.mkdir(parents=True, exist_ok=True)
    args.offline.write_text(offline_page(args.sources, guide, module_js, module_wasm), encoding="utf-8")


if __name__ == "__main__":
    main()

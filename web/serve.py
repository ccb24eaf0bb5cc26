#!/usr/bin/env python3
"""Serves the page's site on this computer only (127.0.0.1), with the
types a browser needs for modules and WebAssembly and with the page's
Content Security Policy as a header too (where frame-ancestors, which a
<meta> cannot give, also applies). A file with a gzipped copy beside it
(name.gz, which the build writes) is sent as that to a browser that takes
gzip: the module is a third of its size so.

usage: web/serve.py SITE_FOLDER [--port N]
Port 0 takes a free one. Prints the address once it listens; Ctrl+C stops it.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys
import urllib.parse
from pathlib import Path

from build_site import SITE_POLICY  # beside this script

POLICY = SITE_POLICY + "; frame-ancestors 'none'"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        ".html": "text/html; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".css": "text/css; charset=utf-8",
        ".wasm": "application/wasm",
        ".svg": "image/svg+xml",
        ".png": "image/png",
        ".webmanifest": "application/manifest+json",
        "": "application/octet-stream",
    }

    def send_head(self):
        packed = self.gzipped_path()
        if not packed:
            return super().send_head()
        path, original = packed
        try:
            source = open(path, "rb")
        except OSError:
            return super().send_head()
        status = os.fstat(source.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(original))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime, usegmt=True))
        self.end_headers()
        return source

    def gzipped_path(self):
        """(the .gz, the file it holds) when the browser takes gzip and the
        build wrote one for the file asked for."""
        if "gzip" not in self.headers.get("Accept-Encoding", ""):
            return None
        asked = urllib.parse.urlsplit(self.path).path
        path = self.translate_path(asked)
        if os.path.isdir(path):
            # A folder's address without its slash is answered with a redirect to it.
            if not asked.endswith("/"):
                return None
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or not os.path.isfile(path + ".gz"):
            return None
        return path + ".gz", path

    def end_headers(self):
        # Whether a file is sent gzipped depends on what the browser takes.
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Referrer-Policy", "no-referrer")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves the page's site on 127.0.0.1.")
    parser.add_argument("site", type=Path)
    parser.add_argument("--port", type=int, default=8642)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    if not (args.site / "index.html").is_file():
        sys.exit(f"serve: {args.site} holds no index.html: build the site first with make web")
    handler = functools.partial(Handler, directory=str(args.site))
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.exit(f"serve: cannot listen on 127.0.0.1:{args.port}: {error.strerror}; "
                 "choose another port (make web-serve WEB_PORT=N)")
    server.verbose = not args.quiet
    print(f"Serving {args.site} at http://127.0.0.1:{server.server_port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

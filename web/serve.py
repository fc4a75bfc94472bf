#!/usr/bin/env python3
"""Serves the built page (build/web) over HTTP and prints its address.

Binds 127.0.0.1 by default; --host 0.0.0.0 lets a phone on the same network open it at this machine's
address. Sends .wasm as application/wasm (the browser compiles it while it downloads) and asks the
browser to revalidate every file, so a rebuilt page is never mixed with a cached one.

Usage: web/serve.py [--host HOST] [--port PORT] [--dir DIR]
"""
import argparse
import functools
import http.server
import pathlib
import socket
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
                      ".webmanifest": "application/manifest+json", ".ttf": "font/ttf"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass  # quiet: the browser tests load the page many times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default=str(ROOT / "build" / "web"))
    args = parser.parse_args()
    page = pathlib.Path(args.dir)
    if not (page / "index.html").exists() or not (page / "convoy.wasm").exists():
        sys.exit(f"serve: no page in {page}; run make web first")
    handler = functools.partial(Handler, directory=str(page))
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    port = server.server_address[1]
    shown = args.host
    if args.host in ("0.0.0.0", ""):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            try:
                s.connect(("10.255.255.255", 1))
                shown = s.getsockname()[0]
            except OSError:
                shown = "127.0.0.1"
    print(f"serve: Convoy at http://{shown}:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Replies the transport must abandon or time out, one per path; prints its
port once listening. Every connection ends when its client lets go."""
import http.server
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        try:
            getattr(self, "reply_" + self.path.strip("/"), self.reply_missing)()
        except OSError:
            pass  # the client let go, as it should

    def reply_redirect(self):
        # A body the client does not want, sent slowly so it is still coming
        # when the client leaves.
        self.send_response(302)
        self.send_header("Location", "http://127.0.0.1:1/elsewhere")
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(1024 * 1024))
        self.end_headers()
        for _ in range(1024):
            self.wfile.write(b"r" * 1024)
            time.sleep(0.01)

    def reply_oversize(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"400\r\n" + b" " * 1024 + b"\r\n"
        while True:
            self.wfile.write(chunk)

    def reply_silent(self):
        time.sleep(60)

    def reply_drip(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Connection", "close")
        self.end_headers()
        for _ in range(120):
            self.wfile.write(b" ")
            self.wfile.flush()
            time.sleep(0.5)

    def reply_missing(self):
        self.send_error(404)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()

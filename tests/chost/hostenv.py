"""The services a host test talks to: the sandbox program on loopback, with
its clock fixed an hour after the sample document's Fecha, and a loopback
server of scripted replies for the failures the sandbox does not give."""

import http.server
import json
import os
import subprocess
import tempfile
import threading

# The sample's Fecha is 2023-06-18T19:20:21 in central Mexico (UTC-06:00).
SANDBOX_NOW = "2023-06-19T02:20:21Z"
TOKEN = "c-host-token"

FAIL_REPLY = json.dumps({
    "ResultType": "FAIL",
    "ErrorMessages": [
        {"Code": "E1", "Message": "primero", "Detail": "detalle 1"},
        {"Code": "E2", "Message": "segundo", "Detail": "detalle 2"},
    ],
    "LicenseInfo": {"InformacionSaldo": "5", "InformacionAdicional": "adicional"},
}).encode()


class Sandbox:
    """The cfdi33-sandbox program, started on 127.0.0.1 with one token."""

    def __init__(self, binary):
        self._folder = tempfile.TemporaryDirectory()
        token_file = os.path.join(self._folder.name, "tokens")
        with open(token_file, "w", encoding="ascii") as tokens:
            tokens.write(TOKEN + "\n")
        self._process = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0", "--now", SANDBOX_NOW, "--token-file", token_file],
            stdout=subprocess.PIPE, text=True)
        self.url = self._process.stdout.readline().strip()
        if not self.url:
            self.close()
            raise RuntimeError("the sandbox did not start")

    def close(self):
        self._process.terminate()
        self._process.wait(timeout=30)
        self._process.stdout.close()
        self._folder.cleanup()


class _ScriptedReplies(http.server.BaseHTTPRequestHandler):
    def do_POST(self):  # noqa: N802 (the handler's required name)
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path.startswith("/fail/"):
            self._reply(200, "application/json", FAIL_REPLY)
        elif self.path.startswith("/status500/"):
            self._reply(500, "text/plain", b"internal error")
        else:
            self._reply(200, "text/html", b"<html><body>not JSON</body></html>")

    def _reply(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Loopback:
    """A server on 127.0.0.1 under /fail, /status500 and /html."""

    def __init__(self):
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _ScriptedReplies)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        self.url = "http://127.0.0.1:%d" % self._server.server_address[1]

    def close(self):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()

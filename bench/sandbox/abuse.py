#!/usr/bin/env python3
"""Hostile clients against cfdi33-sandbox on loopback, with an ordinary client
probing once a second from 127.0.0.2: how many probes are served within 2 s,
and the slowest. Also the sandbox's peak memory under held large bodies and
how many wrong tokens it looks at when a guesser shows its own valid token
between guesses.

    bench/sandbox/abuse.py build/tools/sandbox/cfdi33-sandbox [scenario...]

Scenarios: slow-bodies, dripped-bodies, idle-flood, tls-handshakes,
held-bodies, token-reset (all when none is named). Needs about 4,200 open
files (raised to the hard limit when it can be) and the 127.0.0.0/8 loopback.
"""
import asyncio
import json
import multiprocessing
import os
import resource
import socket
import ssl
import subprocess
import sys
import tempfile
import time

TOKEN = "bench-token"
PROBE_SOURCE = "127.0.0.2"
PROBES = 10


def query(token=TOKEN):
    body = json.dumps({"Token": token, "DataType": "DATE", "Version": "",
                       "Body": {"CodigoPostal": "06600"}})
    return ("POST /api/Information HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
            % (len(body), body)).encode()


def head(length):
    return ("POST /api/Information HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/json\r\nContent-Length: %d\r\n\r\n" % length).encode()


class Sandbox:
    def __init__(self, binary, tls=False):
        self.folder = tempfile.TemporaryDirectory()
        arguments = [binary, "--now", "2024-07-01T18:00:00Z"]
        if tls:
            key = os.path.join(self.folder.name, "key.pem")
            cert = os.path.join(self.folder.name, "cert.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:P-256", "-nodes", "-keyout", key, "-out", cert,
                            "-subj", "/CN=127.0.0.1", "-days", "1"],
                           check=True, capture_output=True)
            arguments += ["--tls-cert", cert, "--tls-key", key]
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE,
                                        env=dict(os.environ, CFDI33_SANDBOX_TOKENS=TOKEN))
        self.port = int(self.process.stdout.readline().decode().strip().rsplit(":", 1)[1])
        self.tls = tls

    def kilobytes(self, field):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return -1

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.folder.cleanup()


def client_context():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


async def read_reply(reader):
    head_text = await reader.readuntil(b"\r\n\r\n")
    status = int(head_text.split(b" ", 2)[1])
    length = 0
    for line in head_text.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    body = await reader.readexactly(length)
    return status, body


def whole_reply(data):
    end = data.find(b"\r\n\r\n")
    if end < 0:
        return False
    for line in data[:end].split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            return len(data) >= end + 4 + int(line.split(b":")[1])
    return True


def probe_once(sandbox):
    """Seconds until a new connection's query was answered with SUCCESS, or None."""
    start = time.monotonic()
    try:
        connection = socket.create_connection(("127.0.0.1", sandbox.port), timeout=15,
                                              source_address=(PROBE_SOURCE, 0))
        if sandbox.tls:
            connection = client_context().wrap_socket(connection)
        with connection:
            connection.sendall(query())
            reply = b""
            while not whole_reply(reply):
                data = connection.recv(65536)
                if not data:
                    raise EOFError("closed with %d bytes of reply" % len(reply))
                reply += data
        if reply.startswith(b"HTTP/1.1 200") and b'"SUCCESS"' in reply:
            return time.monotonic() - start
    except (OSError, EOFError, ssl.SSLError) as error:
        print("  probe not served after %.1f s: %r" % (time.monotonic() - start, error),
              file=sys.stderr, flush=True)
    return None


def probe_series(sandbox):
    """An ordinary client in its own process, so that the abuse does not slow it down."""
    results = []
    for _ in range(PROBES):
        started = time.monotonic()
        results.append(probe_once(sandbox))
        time.sleep(max(0.0, 1.0 - (time.monotonic() - started)))
    return results


async def reconnecting(port, source, opening, then_drip, stop):
    """Opens a connection, sends `opening`, drips a byte a second if asked,
    waits for the server to close it, and opens it again at once."""
    while not stop.is_set():
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port,
                                                           local_addr=(source, 0))
        except OSError:
            await asyncio.sleep(0.05)
            continue
        try:
            if opening:
                writer.write(opening)
            while not stop.is_set():
                try:
                    data = await asyncio.wait_for(reader.read(4096), 1.0 if then_drip else 5.0)
                    if not data:
                        break
                except asyncio.TimeoutError:
                    if then_drip:
                        writer.write(b" ")
        except OSError:
            pass
        writer.close()


async def run_flood(port, count, addresses, opening, then_drip, stop_after):
    stop = asyncio.Event()
    tasks = [asyncio.ensure_future(reconnecting(port, "127.0.0.%d" % (10 + i % addresses),
                                                opening, then_drip, stop))
             for i in range(count)]
    await asyncio.sleep(stop_after)
    stop.set()
    for task in tasks:
        task.cancel()
    await asyncio.gather(*tasks, return_exceptions=True)


def flood_process(port, count, addresses, opening, then_drip, stop_after):
    asyncio.run(run_flood(port, count, addresses, opening, then_drip, stop_after))


def flood(sandbox, count, addresses, opening=b"", then_drip=False):
    """The hostile clients in a child process while the probe runs here."""
    child = multiprocessing.Process(target=flood_process,
                                    args=(sandbox.port, count, addresses, opening, then_drip,
                                          3 + PROBES + 1))
    child.start()
    time.sleep(3)  # the flood settles in
    results = probe_series(sandbox)
    child.join()
    return results


def report(name, results):
    served = [r for r in results if r is not None]
    within = [r for r in served if r <= 2.0]
    slowest = "%.0f ms" % (max(served) * 1000) if served else "-"
    median = "%.0f ms" % (sorted(served)[len(served) // 2] * 1000) if served else "-"
    print("%-16s %2d of %2d probes within 2 s, %2d served, median %s, slowest %s"
          % (name, len(within), len(results), len(served), median, slowest), flush=True)


async def held_bodies(sandbox):
    """256 connections over four addresses each announce a 16 MiB body and
    send all of it but its last byte, where they are let in."""
    start = sandbox.kilobytes("VmRSS")
    largest = 16 * 1024 * 1024
    connections = []
    for i in range(256):
        reader, writer = await asyncio.open_connection("127.0.0.1", sandbox.port,
                                                       local_addr=("127.0.0.%d" % (20 + i % 4), 0))
        writer.write(head(largest))
        connections.append((reader, writer))
    refused = 0
    admitted = []
    for reader, writer in connections:
        try:
            status, _ = await asyncio.wait_for(read_reply(reader), 0.3)
            refused += status == 503
        except asyncio.TimeoutError:
            admitted.append(writer)
    chunk = b" " * (1024 * 1024)
    for writer in admitted:
        for _ in range(15):
            writer.write(chunk)
            await writer.drain()
        writer.write(b" " * (1024 * 1024 - 1))
        await writer.drain()
    await asyncio.sleep(1)
    print("held-bodies      %d let in, %d refused with 503; RSS %d MB at the start, "
          "peak %d MB" % (len(admitted), refused, start // 1024,
                          sandbox.kilobytes("VmHWM") // 1024), flush=True)
    results = await asyncio.get_running_loop().run_in_executor(None, probe_series, sandbox)
    for _, writer in connections:
        writer.close()
    return results


async def token_reset(sandbox):
    """Ten wrong tokens and then the guesser's own valid one, for 5 s."""
    reader, writer = await asyncio.open_connection("127.0.0.1", sandbox.port,
                                                   local_addr=("127.0.0.3", 0))
    counts = {}
    end = time.monotonic() + 5
    while time.monotonic() < end:
        for token in ["guess%d" % i for i in range(10)] + [TOKEN]:
            writer.write(query(token))
            status, body = await read_reply(reader)
            key = "429" if status == 429 else ("wrong" if b"SBX001" in body else "served")
            counts[key] = counts.get(key, 0) + 1
    writer.close()
    print("token-reset      in 5 s: %d wrong tokens looked at, %d served, %d got 429"
          % (counts.get("wrong", 0), counts.get("served", 0), counts.get("429", 0)), flush=True)


SCENARIOS = {
    # 256 clients over 4 addresses announce 16 MB, send 60 KB and stop.
    "slow-bodies": (False, lambda s: flood(s, 256, 4, head(16 * 1024 * 1024) + b" " * 60000)),
    # 300 clients over 100 addresses drip a body at a byte a second.
    "dripped-bodies": (False, lambda s: flood(s, 300, 100, head(100000), then_drip=True)),
    # 4,000 idle connections over 200 addresses, reconnecting at once.
    "idle-flood": (False, lambda s: flood(s, 4000, 200)),
    # 300 TLS handshakes over 100 addresses stalled after 5 bytes, reconnecting.
    "tls-handshakes": (True, lambda s: flood(s, 300, 100, b"\x16\x03\x01\x02\x00")),
    "held-bodies": (False, held_bodies),
}


def main():
    binary = sys.argv[1]
    wanted = sys.argv[2:] or list(SCENARIOS) + ["token-reset"]
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 16384)), hard))
    for name in wanted:
        if name == "token-reset":
            sandbox = Sandbox(binary)
            asyncio.run(token_reset(sandbox))
            sandbox.stop()
            continue
        tls, scenario = SCENARIOS[name]
        sandbox = Sandbox(binary, tls)
        results = scenario(sandbox)
        if asyncio.iscoroutine(results):
            results = asyncio.run(results)
        report(name, results)
        sandbox.stop()


if __name__ == "__main__":
    main()

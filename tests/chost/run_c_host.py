"""Runs the C host test program against the sandbox and the loopback server.

  run_c_host.py SANDBOX_BINARY FIXTURES_DIR PROGRAM [PROGRAM...]

PROGRAM and what follows form the command (on Windows, the wine runner and
the .exe); the URLs, the token and the fixture paths are appended."""

import os
import subprocess
import sys

import hostenv


def main():
    sandbox_binary, fixtures = sys.argv[1], sys.argv[2]
    command = sys.argv[3:]
    csd = os.path.join(fixtures, "csd", "EKU9003173C9_30001000000500003416")
    sandbox = hostenv.Sandbox(sandbox_binary)
    loopback = hostenv.Loopback()
    try:
        arguments = [sandbox.url, hostenv.TOKEN, loopback.url,
                     os.path.join(fixtures, "cfdi", "cfdi40-sealed-unstamped-EKU9003173C9.xml"),
                     csd + ".cer", csd + ".key", os.path.join(fixtures, "csd", "password.txt")]
        return subprocess.run(command + arguments, timeout=600, check=False).returncode
    finally:
        loopback.close()
        sandbox.close()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Drives the vellcam-sim tool as an outside controller would: a plain termios client on the
link the tool was asked to make. Usage: sim_client.py PATH-TO-vellcam-sim"""

import os
import select
import subprocess
import sys
import tempfile
import termios
import time
import tty


def read_packet(fd, timeout=2.0):
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\xff"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        data += os.read(fd, 1)
    return data.hex(" ").upper()


def main():
    tool = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        link = os.path.join(tmp, "cam")
        sim = subprocess.Popen([tool, "--link", link, "--late-completion", "01 04 3F 02=300"],
                               stdout=subprocess.PIPE, text=True)
        try:
            printed = sim.stdout.readline().strip()
            if printed != link:
                failures.append(f"tool printed {printed!r}, expected the link {link!r}")
            fd = os.open(link, os.O_RDWR | os.O_NOCTTY)
            tty.setraw(fd)
            attrs = termios.tcgetattr(fd)
            attrs[4] = attrs[5] = termios.B9600
            termios.tcsetattr(fd, termios.TCSANOW, attrs)
            exchanges = [
                ("address set", "88 30 01 FF", ["88 30 02 FF"]),
                ("interface clear", "81 01 00 01 FF", ["90 50 FF"]),
                ("camera information", "81 09 00 02 FF", ["90 50 00 20 06 17 01 10 02 FF"]),
                ("zoom direct", "81 01 04 47 02 00 00 00 FF", ["90 41 FF", "90 51 FF"]),
                ("zoom inquiry", "81 09 04 47 FF", ["90 50 02 00 00 00 FF"]),
                ("unknown command", "81 01 04 99 01 FF", ["90 60 02 FF"]),
                ("late memory recall, an inquiry meanwhile", "81 01 04 3F 02 05 FF 81 09 04 00 FF",
                 ["90 41 FF", "90 50 02 FF", "90 51 FF"]),
            ]
            for name, packet, replies in exchanges:
                os.write(fd, bytes.fromhex(packet))
                got = [read_packet(fd) for _ in replies]
                if got != replies:
                    failures.append(f"{name}: sent {packet}, got {got}, expected {replies}")
            os.close(fd)
        finally:
            sim.terminate()
            code = sim.wait(timeout=5)
        if code != 0:
            failures.append(f"tool exited with {code} on SIGTERM")
        if os.path.lexists(link):
            failures.append("the link was left behind")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

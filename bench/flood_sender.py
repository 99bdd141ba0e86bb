#!/usr/bin/env python3
"""A TNC on a TCP port that floods the station with monitored lines.

    flood_sender.py PORTFILE RATE SECONDS [DELAY]

Listens on a free local port (written to PORTFILE), takes one connection
(the station, started with --com1 tcp:127.0.0.1:PORT), reads and forgets
what the station writes (its TNC commands), waits DELAY seconds (default 5:
the station's start-up), then sends RATE lines a second for SECONDS seconds:
line i is a position report of station F(i mod 5000) at a position made from
i, ending "flood line i", so a record made of two lines shows. Prints one line at the end:
"sent=N seconds=S" with the lines that went out and how long that took.
"""
import os
import select
import socket
import sys
import time


def position(i):
    """The latitude and longitude texts of flood line i."""
    return ("38%02d.%02dN" % ((i // 100) % 60, i % 100), "076%02d.%02dW" % ((i // 7) % 60, i % 100))


def line(i):
    lat, lon = position(i)
    return ("F%d>TROV:!%s/%s>flood line %d\r" % (i % 5000, lat, lon, i)).encode()


def main():
    port_file, rate, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    delay = float(sys.argv[4]) if len(sys.argv) > 4 else 5.0
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(1)
    with open(port_file + ".part", "w") as f:
        f.write(str(srv.getsockname()[1]))
    os.rename(port_file + ".part", port_file)
    srv.settimeout(60)
    conn, _ = srv.accept()
    conn.setblocking(False)

    def drain():
        try:
            while conn.recv(65536):
                pass
        except (BlockingIOError, InterruptedError):
            pass

    end = time.monotonic() + delay
    while time.monotonic() < end:
        select.select([conn], [], [], 0.05)
        drain()

    # the lines in order, as many at a time as have fallen due
    with open(port_file + ".start", "w") as f:
        f.write("%.3f" % time.time())
    start = time.monotonic()
    sent = 0
    pending = b""
    while True:
        now = time.monotonic()
        if now - start >= seconds:
            break
        due = int((now - start) * rate) - sent
        if due > 0 and not pending:
            take = min(due, 5000)
            pending = b"".join(line(i) for i in range(sent, sent + take))
            sent += take
        if pending:
            try:
                n = conn.send(pending)
                pending = pending[n:]
            except (BlockingIOError, InterruptedError):
                select.select([], [conn], [], 0.01)
        else:
            time.sleep(0.002)
        drain()
    took = time.monotonic() - start
    # what was counted as sent has gone out before the count is told
    conn.setblocking(True)
    if pending:
        conn.sendall(pending)
    print("sent=%d seconds=%.2f" % (sent, took), flush=True)
    # the station keeps the connection until it is stopped
    conn.setblocking(False)
    end = time.monotonic() + 600
    while time.monotonic() < end:
        r, _, _ = select.select([conn], [], [], 0.5)
        if r:
            try:
                if not conn.recv(65536):
                    break
            except (BlockingIOError, InterruptedError):
                pass
            except OSError:
                break


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The TNC's end of a serial cable for the pulled-cable test: a pseudo-terminal
reached through a fixed path (as /dev/ttyUSB0 is). Waits for GO to appear,
sends monitor lines, pulls the cable, puts it back and sends again. What the
station writes is read and dropped. Events go to LOG with their wall time.

    far_end.py LINK GO LOG
"""
import os
import pty
import select
import sys
import time
import tty

link, go, log = sys.argv[1:4]
SEND_EVERY = 0.5
BEFORE, GONE, AFTER = 6.0, 8.0, 10.0


def note(text):
    with open(log, "a") as f:
        f.write("%.3f %s\n" % (time.time(), text))


def plug():
    # our own hold on the terminal side keeps it there until the station
    # opens it; it is never read, so what is sent before waits for the station
    master, slave = pty.openpty()
    tty.setraw(slave)  # as a serial line carries bytes: no echo, no CR to LF
    os.symlink(os.ttyname(slave), link)
    return master, slave


def pull(ends):
    for fd in ends:
        os.close(fd)
    os.unlink(link)


def serve(master, until, prefix):
    """Sends PREFIXnn position lines every SEND_EVERY seconds until UNTIL."""
    n = 0
    next_send = time.time()
    while time.time() < until:
        timeout = max(0.0, min(until, next_send) - time.time())
        ready, _, _ = select.select([master], [], [], timeout)
        if ready:
            try:
                os.read(master, 4096)
            except OSError:
                pass
        if time.time() >= next_send:
            call = "%s%02d" % (prefix, n)
            os.write(master, ("%s>TROV:!3858.%02dN/07628.80W-cable test\r" % (call, n)).encode())
            note("sent " + call)
            n += 1
            next_send += SEND_EVERY


ends = plug()
master = ends[0]
note("plugged")
# The station sets up its TNC when it starts and then drops what came
# meanwhile: the lines begin once it has been quiet for a second.
heard = False
quiet_since = time.time()
while not (os.path.exists(go) and heard and time.time() - quiet_since > 1.0):
    ready, _, _ = select.select([master], [], [], 0.1)
    if ready and os.read(master, 4096):
        heard = True
        quiet_since = time.time()
start = time.time()
serve(master, start + BEFORE, "K1D")
# a line still in the wire when it is pulled is lost with it: a moment first
time.sleep(0.5)
pull(ends)
note("pulled")
time.sleep(GONE)
ends = plug()
master = ends[0]
note("back")
serve(master, time.time() + AFTER, "K1E")
note("done")
# keep the cable in (and read) until the test ends
while True:
    ready, _, _ = select.select([master], [], [], 1.0)
    if ready:
        os.read(master, 4096)

#!/usr/bin/env python3
"""Make the desktop icon from the station's own screen.

    python3 tools/makeicon.py build/trov packaging/icons

Runs the station headless on the demo data and traffic, takes a snapshot of
the map at Annapolis, cuts a square piece out of it (EGA pixels are taller
than wide: 350 rows fill the height of a 4:3 picture) and scales it to
64x64, 128x128 and 256x256 pixels (area averaging), written as
trov-SIZE.png.  Python 3 standard library only.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

VIEW = "38.9 76.3 32"         # the upper Chesapeake Bay
SECONDS = 120                 # traffic heard before the snapshot
CROP = (150, 40, 176, 128)    # x, y, width, height in screen pixels: square on a 4:3 screen
SIZES = (64, 128, 256)


def read_png(path):
    """Decode the station's snapshot (palette, any bit depth) into RGB rows."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    assert ctype == 3 and palette, "expected a palette PNG"
    raw = zlib.decompress(idat)
    stride = (w * depth + 7) // 8
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(h):
        ftype, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - 1] if i else 0
            b = prev[i]
            c = prev[i - 1] if i else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        per = 8 // depth
        idx = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1)
               for x in range(w)]
        rows.append([palette[i] for i in idx])
    return rows


def scale(rows, crop, size):
    """Area-average the crop rectangle into size x size pixels."""
    x0, y0, cw, ch = crop
    out = []
    for oy in range(size):
        sy0, sy1 = y0 + oy * ch / size, y0 + (oy + 1) * ch / size
        line = []
        for ox in range(size):
            sx0, sx1 = x0 + ox * cw / size, x0 + (ox + 1) * cw / size
            acc, total = [0.0, 0.0, 0.0], 0.0
            y = int(sy0)
            while y < sy1:
                wy = min(sy1, y + 1) - max(sy0, y)
                x = int(sx0)
                while x < sx1:
                    wx = min(sx1, x + 1) - max(sx0, x)
                    r, g, b = rows[y][x]
                    acc[0] += r * wx * wy
                    acc[1] += g * wx * wy
                    acc[2] += b * wx * wy
                    total += wx * wy
                    x += 1
                y += 1
            line.append(tuple(int(round(v / total)) for v in acc))
        out.append(line)
    return out


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for px in r for v in px) for r in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    trov, outdir = os.path.abspath(argv[1]), argv[2]
    os.makedirs(outdir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="trov-icon-")
    try:
        for sub in ("demo", "maps"):
            src = os.path.join(ROOT, "data", sub)
            for name in os.listdir(src):
                p = os.path.join(src, name)
                (shutil.copytree if os.path.isdir(p) else shutil.copy)(p, os.path.join(work, name))
        shot = os.path.join(work, "screen.png")
        with open(os.path.join(work, "icon.scn"), "w") as f:
            f.write("run 1\ndo view %s\nrun %d\nsnapshot %s\n" % (VIEW, SECONDS, shot))
        subprocess.run([trov, "--headless", "--script", os.path.join(work, "icon.scn"),
                        "--dir", work, "--com1", "sim:" + os.path.join(work, "traffic.txt")],
                       check=True, stdout=subprocess.DEVNULL, cwd=work)
        rows = read_png(shot)
        for size in SIZES:
            path = os.path.join(outdir, "trov-%d.png" % size)
            write_png(path, scale(rows, CROP, size))
            print(path)
    finally:
        shutil.rmtree(work, True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

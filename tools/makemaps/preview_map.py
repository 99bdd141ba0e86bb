#!/usr/bin/env python3
"""Draw one TROV map file as the program's map screen would, into a PNG.

    python3 tools/makemaps/preview_map.py data/maps/MAPS/CHES24.MAP out.png \
        --view 38.98 76.48 16

The view defaults to the map's own origin at the largest power-of-two range
that fits its header bounds.  The 640 x 350 screen is written enlarged to
1280 x 960 (EGA pixels are not square).  Labels are written with ImageMagick
`convert` when it is installed; without it the PNG has vectors and label dots.
Python 3 standard library only (plus optional ImageMagick).  For checking the
generated data by eye; the images are not part of the map set.
"""

import argparse
import math
import shutil
import subprocess
import struct
import sys
import zlib

EGA = {0: (0, 0, 0), 1: (0, 0, 170), 2: (0, 170, 0), 3: (0, 170, 170), 4: (170, 0, 0),
       5: (170, 0, 170), 6: (170, 85, 0), 7: (170, 170, 170), 8: (85, 85, 85),
       9: (85, 85, 255), 10: (85, 255, 85), 11: (85, 255, 255), 12: (255, 85, 85),
       13: (255, 85, 255), 14: (255, 255, 85), 15: (255, 255, 255)}
W, H = 1280, 960
SX, SY = W / 640.0, H / 350.0


def first_number(line):
    tok = line.replace(",", " ").split()
    return float(tok[0]) if tok else 0.0


def read_map(path):
    with open(path, encoding="cp437", newline="") as f:
        lines = f.read().split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    head = [first_number(l) for l in lines[:7]]
    recs, labels = [(0, 0)], []   # record 0 of a slot is never read from the file
    i = 8
    while i < len(lines):
        tok = lines[i].replace(",", " ").split()
        i += 1
        x, y = int(tok[0]), float(tok[1])
        if x == 0:
            recs.append((0, int(tok[2])))
            if y == -1:
                for l in lines[i:]:
                    p = l.split(",")
                    labels.append((p[0], float(p[1]), float(p[2]), float(p[3])))
                break
        else:
            recs.append((x, y))
    return head, recs, labels


def png(path, rgb):
    raw = b"".join(b"\0" + bytes(rgb[y * W * 3:(y + 1) * W * 3]) for y in range(H))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def line(rgb, x0, y0, x1, y1, col):
    # simple DDA, clipped per pixel
    if max(abs(x0), abs(y0), abs(x1), abs(y1)) > 1e6:
        return
    n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    if n > 20000:
        n = 20000
    for k in range(n + 1):
        t = k / n
        x = int(round(x0 + (x1 - x0) * t))
        y = int(round(y0 + (y1 - y0) * t))
        if 0 <= x < W and 0 <= y < H:
            o = (y * W + x) * 3
            rgb[o:o + 3] = bytes(col)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("map")
    ap.add_argument("png")
    ap.add_argument("--view", nargs=3, type=float, metavar=("LAT", "LON", "RANGE"))
    a = ap.parse_args()
    head, recs, labels = read_map(a.map)
    slat, slon, scale = head[:3]
    if a.view:
        vlat, vlon, vr = a.view
    else:
        vlat, vlon = slat, slon
        vr = 8192
        while vr > (head[3] - head[4]) * 30:
            vr /= 2
    vcos = math.cos(vlat / 57.296)
    zoom = 10000.0 / vr
    lonscale = 1.37143 * vcos

    def lon_x(lon):
        return (vlon - lon) * zoom * lonscale + 320

    def lat_y(lat):
        return (vlat - lat) * zoom + 175

    ky = zoom / scale
    kx = ky * lonscale
    x0, y0 = lon_x(slon), lat_y(slat)
    rgb = bytearray(W * H * 3)
    draw = 320.0 / scale <= vr
    col = EGA[15]
    for i in range(len(recs) - 1):
        if recs[i + 1][0] == 0:
            col = EGA.get(recs[i + 1][1], EGA[15])
            continue
        if recs[i][0] == 0 or not draw:
            continue
        x1, y1 = recs[i][0] * kx + x0, recs[i][1] * ky + y0
        x2, y2 = recs[i + 1][0] * kx + x0, recs[i + 1][1] * ky + y0
        line(rgb, x1 * SX, y1 * SY, x2 * SX, y2 * SY, col)
    texts = []
    for name, lat, lon, mx in labels:
        if mx < vr:
            continue
        x, y = lon_x(lon), lat_y(lat)
        if 28 < y < 349 and 8 * len(name) + 8 < x < 632:
            texts.append((x, y, name))
            line(rgb, x * SX - 1, y * SY, x * SX + 1, y * SY, EGA[15])
    # title and scale bar
    line(rgb, 120 * SX, 348 * SY - 2, 320 * SX, 348 * SY - 2, EGA[14])
    png(a.png, rgb)
    if shutil.which("convert"):
        cmd = ["convert", a.png, "-fill", "white", "-pointsize", "18"]
        for x, y, name in texts:
            cmd += ["-annotate", "+%d+%d" % (int((x - 8 * len(name)) * SX), int(y * SY + 6)), name]
        cmd += ["-fill", "yellow", "-annotate", "+10+20",
                "%s  view %.3f %.3f range %g%s" % (a.map.split("/")[-1], vlat, vlon, vr,
                                                  "" if draw else "  (below 320/SlotScale: no vectors)"),
                a.png]
        subprocess.run(cmd, check=False)
    print("%s: %d records, %d labels, %d shown" % (a.png, len(recs), len(labels), len(texts)))


if __name__ == "__main__":
    sys.exit(main())

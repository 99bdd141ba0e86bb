#!/usr/bin/env python3
"""Read a TROV map set back with the map reader's rules and check its limits.

    python3 tools/makemaps/check_maps.py data/maps

Reads MAPLIST.TRV and every map of its catalog and prints, per map, the
origin and scale, the number of vector records (attribute records and the
label-section marker included), polylines, labels and the bounds of the
points.  Fails (exit status 1) when a map exceeds 1500 records or 99 labels,
has a point with X = 0 that is not an attribute record ("0 0 CODE", or the
label marker "0 -1 0"), a polyline of fewer than two points, a first record
that is not an attribute record, a coordinate outside -32767..32767, a bad
label, a missing file, a control character or a line end other than CR LF
(text is in code page 437, the screen's characters).  It then runs the map
choice over the zoom steps of the catalog's default view, or of the view
given with --view LAT LON (such as 53.55N 9.99E), and reports which map is
drawn at each view range, how much larger it is than the view, whether its
vectors are shown there and which labels fall inside the view; from 8 to
1024 miles a map more than 4 times the view range is an error (and, with
--labels, one that shows no label in the view), and so is a map without
vectors at any range.

    python3 tools/makemaps/check_maps.py ~/.local/share/trov --view 53.55N 9.99E

Python 3 standard library only.
"""

import argparse
import math
import os
import sys

from makemaps import parse_angle

MAX_RECORDS = 1500
MAX_LABELS = 99
MAX_RATIO = 4             # largest map range per view range from 8 to 1024 miles
RATIO_RANGES = (8, 1024)
CODES = {3, 4, 6, 7, 11, 12}


def items(line):
    """Number items the way the reader takes them: ends at a blank, comma or EOL."""
    return [t for t in line.replace(",", " ").split() if t]


def first_number(line):
    t = items(line)
    try:
        return float(t[0]) if t else 0.0
    except ValueError:
        return 0.0


def read_lines(path, errors):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("cp437")
    if "\n" in text.replace("\r\n", "") or "\r" in text.replace("\r\n", ""):
        errors.append("%s: line ends other than CR LF" % path)
    if any(ord(c) < 32 and c not in "\r\n" or c == "\x7f" for c in text):
        errors.append("%s: control characters" % path)
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def read_catalog(folder, errors):
    path = os.path.join(folder, "MAPLIST.TRV")
    lines = read_lines(path, errors)
    view = [first_number(l) for l in lines[:3]]
    try:
        k = lines.index("* BEGIN *")
    except ValueError:
        errors.append("%s: no '* BEGIN *' line" % path)
        return view, []
    entries = []
    for l in lines[k + 1:]:
        parts = l.split(",")
        name = parts[0].strip()
        if name.startswith("*") or not name:
            continue
        try:
            lat, lon, rng = (float(items(p)[0]) for p in parts[1:4])
        except (ValueError, IndexError):
            errors.append("%s: bad entry %r" % (path, l))
            continue
        if len(name) > 12:
            errors.append("%s: name longer than 12 characters: %s" % (path, name))
        entries.append((name, lat, lon, rng))
    if len(entries) > 95:
        errors.append("%s: %d entries (at most about 95)" % (path, len(entries)))
    return view, entries


def read_map(path, errors):
    lines = read_lines(path, errors)
    if len(lines) < 9:
        errors.append("%s: too short" % path)
        return None
    head = [first_number(l) for l in lines[:7]]
    slat, slon, scale = head[:3]
    recs, labels = [], []
    npoly, cur = 0, None
    xs, ys = [], []
    i = 8
    while i < len(lines):
        t = items(lines[i])
        i += 1
        try:
            x = int(t[0])
            y = float(t[1])
        except (ValueError, IndexError):
            errors.append("%s line %d: bad vector record %r" % (path, i, lines[i - 1]))
            continue
        recs.append((x, y))
        if abs(x) > 32767 or abs(y) > 32767:
            errors.append("%s line %d: coordinate outside 16 bits" % (path, i))
        if x == 0:
            code = int(float(t[2])) if len(t) >= 3 else None
            if y == -1:
                if code is None:
                    errors.append("%s line %d: label marker without code" % (path, i))
                if cur is not None and cur < 2:
                    errors.append("%s line %d: polyline of %d point(s)" % (path, i, cur))
                cur = None
                for l in lines[i:]:
                    labels.append(l)
                break
            if y != 0 or code not in CODES:
                errors.append("%s line %d: point with X = 0 that is not an attribute record: %r"
                              % (path, i, lines[i - 1]))
                continue
            if cur is not None and cur < 2:
                errors.append("%s line %d: polyline of %d point(s)" % (path, i, cur))
            npoly += 1
            cur = 0
        else:
            if cur is None:
                errors.append("%s line %d: point before the first attribute record" % (path, i))
                cur = 0
            cur += 1
            xs.append(x)
            ys.append(y)
    if cur is not None and cur < 2:
        errors.append("%s: last polyline of %d point(s)" % (path, cur))
    good_labels = 0
    north, south, west, east = head[3:7]
    for l in labels:
        parts = l.split(",")
        if len(parts) != 4:
            errors.append("%s: bad label %r" % (path, l))
            continue
        text = parts[0]
        try:
            lat, lon, mx = (float(p) for p in parts[1:])
        except ValueError:
            errors.append("%s: bad label numbers %r" % (path, l))
            continue
        if not text or len(text) > 12 or text[0] in ' "$':
            errors.append("%s: bad label text %r" % (path, text))
        if not (south <= lat <= north and east <= lon <= west):
            errors.append("%s: label outside the map bounds: %r" % (path, l))
        good_labels += 1
    if len(recs) > MAX_RECORDS:
        errors.append("%s: %d vector records (at most %d)" % (path, len(recs), MAX_RECORDS))
    if len(labels) > MAX_LABELS:
        errors.append("%s: %d labels (at most %d)" % (path, len(labels), MAX_LABELS))
    if recs and recs[0][0] != 0:
        errors.append("%s: first vector record is not an attribute record" % path)
    b = None
    if xs:
        b = (slat - max(ys) / scale, slat - min(ys) / scale,   # south, north
             slon - max(xs) / scale, slon - min(xs) / scale)   # east, west (west positive)
    return dict(slat=slat, slon=slon, scale=scale, records=len(recs), polylines=npoly,
                points=len(xs), labels=len(labels), bounds=b, label_list=label_list(labels))


def label_list(lines):
    out = []
    for l in lines:
        parts = l.split(",")
        try:
            out.append((parts[0], float(parts[1]), float(parts[2]), float(parts[3])))
        except (ValueError, IndexError):
            pass
    return out


def choose(entries, vlat, vlon, vr):
    """The map choice of the program: the last entry that holds the view, else 1."""
    vcos = math.cos(vlat / 57.296)
    cur = 0
    for i, (name, lat, lon, rng) in enumerate(entries):
        if abs(vlon - lon) * 60 * vcos + vr < rng and abs(vlat - lat) * 60 + vr < rng:
            cur = i
    return cur


def labels_in_view(r, vlat, vlon, vr):
    """Labels of the map drawn at this view range that lie in the view square."""
    if r is None:
        return []
    vcos = math.cos(vlat / 57.296)
    return [t for t, lat, lon, mx in r["label_list"]
            if mx >= vr and abs(lat - vlat) * 60 < vr and abs(lon - vlon) * 60 * vcos < vr]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("folder", nargs="?", default="data/maps")
    ap.add_argument("--view", nargs=2, metavar=("LAT", "LON"),
                    help="the view to zoom at (default the catalog's): 53.55N 9.99E, or "
                         "signed numbers, north and east positive")
    ap.add_argument("--labels", action="store_true",
                    help="fail when from 8 to 1024 miles the view shows no label (an area "
                         "without towns, such as open sea, has none)")
    args = ap.parse_args(argv[1:])
    folder = args.folder
    errors = []
    view, entries = read_catalog(folder, errors)
    print("catalog %s: default view %s, %d maps" % (os.path.join(folder, "MAPLIST.TRV"),
                                                  ",".join("%g" % v for v in view), len(entries)))
    ranges = [e[3] for e in entries]
    if ranges != sorted(ranges, reverse=True):
        errors.append("catalog is not listed from large to small")
    info = {}
    total = 0
    print("%-12s %8s %9s %6s %8s %7s %5s %6s %6s  %s" % (
        "map", "lat", "lon", "range", "scale", "320/S", "recs", "lines", "labels",
        "bounds S..N, E..W (west positive)"))
    for name, lat, lon, rng in entries:
        path = os.path.join(folder, "MAPS", name)
        if not os.path.exists(path):
            errors.append("%s: missing" % path)
            continue
        total += os.path.getsize(path)
        r = read_map(path, errors)
        if r is None:
            continue
        info[name] = r
        b = r["bounds"]
        bs = ("%.3f..%.3f, %.3f..%.3f" % b) if b else "-"
        print("%-12s %8g %9g %6g %8g %7.4f %5d %6d %6d  %s" % (
            name, lat, lon, rng, r["scale"], 320.0 / r["scale"], r["records"], r["polylines"],
            r["labels"], bs))
    print("total size of the map files: %d bytes" % total)
    if entries:
        vlat, vlon = view[0], view[1]
        if args.view:
            vlat = parse_angle(args.view[0], "N", "S", 90.0)
            vlon = -parse_angle(args.view[1], "E", "W", 180.0)
        print("map choice at the view %g,%g (west positive):" % (vlat, vlon))
        vr = 8192.0
        while vr >= 0.125:
            i = choose(entries, vlat, vlon, vr)
            name, rng = entries[i][0], entries[i][3]
            r = info.get(name)
            shown = r is not None and 320.0 / r["scale"] <= vr
            labels = labels_in_view(r, vlat, vlon, vr)
            print("  view range %7g -> %-12s x%-6.3g %-14s %3d labels in view%s" % (
                vr, name, rng / vr, "vectors drawn" if shown else "NO VECTORS",
                len(labels), (": " + ", ".join(labels[:6]) + (" ..." if len(labels) > 6 else ""))
                if labels else ""))
            if not shown:
                errors.append("view at range %g: map %s draws no vectors" % (vr, name))
            if RATIO_RANGES[0] <= vr <= RATIO_RANGES[1]:
                if rng > MAX_RATIO * vr:
                    errors.append("view at range %g: map %s is %g times larger" % (vr, name, rng / vr))
                if not labels and args.labels:
                    errors.append("view at range %g: map %s shows no label" % (vr, name))
            vr /= 2
        world = entries[0]
        if not (90 * 60 + 8192 < world[3] and 180 * 60 + 8192 < world[3]):
            errors.append("entry 1 (%s) does not hold every view" % world[0])
    for e in errors:
        print("ERROR: " + e)
    print("%s: %d map(s), %d error(s)" % ("FAILED" if errors else "OK", len(info), len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

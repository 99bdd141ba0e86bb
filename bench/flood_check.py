#!/usr/bin/env python3
"""Checks the track records the station stored from a flood for joined lines.

    flood_check.py DATADIR

Every flood line i comes from station F(i mod 5000) with a position made
from i (see flood_sender.py), and ends "flood line i". A record whose call,
position and number do not belong together, or whose comment is not exactly
"flood line i", holds parts of two lines. Prints "records=N joined=M".
"""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flood_sender import position  # noqa: E402

RECORD = re.compile(r"^(\S+)\s+\d{6} !\*{6}/(\d{4}\.\d{2}[NS])/(\d{5}\.\d{2}[EW])>(.*?)\s*$")


def main():
    checked = joined = 0
    for path in glob.glob(os.path.join(sys.argv[1], "HSTS", "*.HST")):
        with open(path, encoding="latin-1") as f:
            for line in f:
                line = line.rstrip("\r\n")
                if not line.startswith("F"):
                    continue
                checked += 1
                m = RECORD.match(line)
                n = re.fullmatch(r"flood line (\d+)", m.group(4)) if m else None
                if not n:
                    joined += 1
                    continue
                i = int(n.group(1))
                if (m.group(1), m.group(2), m.group(3)) != ("F%d" % (i % 5000),) + position(i):
                    joined += 1
    print("records=%d joined=%d" % (checked, joined))


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# bench/soak.sh [HOURS] [CHURN]: a long run of generated traffic through the
# headless station at full speed (default 24 station hours, 60 passing
# stations an hour on top of the demo net). After each station hour the
# station's resident memory, its peak, its open descriptors, the table counts
# and the record widths are dumped; at the end the lists must have filled and
# dropped their oldest, and the track and beacon logs on disk must hold every
# record that left the stores. Prints one line an hour and a verdict; exit 1
# when a check fails.
# TROV_SOAK_KEEP=1 leaves the data directory; TROV_SOAK_MEMORY=0 reports the
# memory without judging it (sanitizer builds hold freed memory back).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
build=${BUILD:-build}
hours=${1:-24}
churn=${2:-60}
for b in trov gentraffic; do
  [ -x "$build/$b" ] || { echo "soak: $build/$b missing; build first" >&2; exit 1; }
done

dir=$(mktemp -d /tmp/trov-soak-XXXXXX)
[ -n "${TROV_SOAK_KEEP:-}" ] || trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir"/{BAKS,HSTS,LOGS}
cp -r data/demo/. "$dir/"
cp -r data/maps/. "$dir/"
"$build/gentraffic" --minutes $((hours * 60)) --churn "$churn" --to W3DEMO > "$dir/traffic.txt"

script="$dir/soak.scn"
{
  for ((h = 1; h <= hours; h++)); do
    echo "run 3600"
    echo "dump vars PCount LCount AllCount TrackCount MsgInCount MsgOutCount"
    echo "dump process"
    echo "dump widths"
  done
  echo "dump tracks"
  echo "dump all"
  echo "dump plist"
  echo "dump latest"
} > "$script"

python3 - "$here" "$build" "$dir" "$hours" << 'EOF'
import os, re, subprocess, sys, time
here, build, d, hours = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def const(path, name):
    m = re.search(r"constexpr int %s = (\d+);" % name, open(os.path.join(here, path)).read())
    return int(m.group(1))
# the lists hold one station fewer than their size besides the own record
maxp = const("src/core/tables.h", "kMaxP") - 1
maxl = const("src/core/tables.h", "kMaxL") - 1
# the tables of fixed-column records and the width of each
fixed = {"plist": const("src/core/tables.h", "kPRecLen"), "latest": const("src/core/tables.h", "kLRecLen"),
         "lheader": const("src/core/tables.h", "kHeaderLen"), "all": const("src/core/tables.h", "kLRecLen")}
allsize = const("src/core/tables.h", "kAllSize")
tracksize = const("src/files/files_state.h", "kTrackSize")
msgin = const("src/core/tables.h", "kMsgInSize")
msgout = const("src/core/tables.h", "kMsgOutSize")

start = time.time()
p = subprocess.Popen([os.path.join(build, "trov"), "--headless", "--script",
                      os.path.join(d, "soak.scn"), "--dir", d, "--com1", "sim:" + os.path.join(d, "traffic.txt")],
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors="replace")

hour, rows, section, current = 0, [], None, {}
dumps = {"tracks": [], "all": [], "plist": [], "latest": []}
for line in p.stdout:
    line = line.rstrip("\n")
    if line.startswith("== "):
        section = line[3:].split()[0]
        if section == "vars":
            hour += 1
            current = {"hour": hour, "widths": {}}
            rows.append(current)
        continue
    if section in ("vars", "process") and "=" in line:
        k, v = line.split("=", 1)
        current[k] = int(float(v))
    elif section == "widths" and line:
        name, *w = line.split()
        current["widths"][name] = [int(x) for x in w]
    elif section in dumps:
        dumps[section].append(line)
rc = p.wait()
wall = time.time() - start

fail = []
print("hour  rss_kB peak_kB  fds  PCount LCount AllCount TrackCount MsgIn MsgOut")
for r in rows:
    print("%4d %7s %7s %4s  %6d %6d %8d %10d %5d %6d" % (r["hour"], r.get("rss_kb"), r.get("peak_kb"), r.get("fds"),
          r.get("PCount", -1), r.get("LCount", -1), r.get("AllCount", -1), r.get("TrackCount", -1),
          r.get("MsgInCount", -1), r.get("MsgOutCount", -1)))
    if not (0 <= r.get("PCount", -1) <= maxp and 0 <= r.get("LCount", -1) <= maxl and
            0 <= r.get("AllCount", -1) < allsize and 0 <= r.get("TrackCount", -1) < tracksize and
            0 <= r.get("MsgInCount", -1) < msgin and 0 <= r.get("MsgOutCount", -1) < msgout):
        fail.append("hour %d: a table beyond its size" % r["hour"])
    for name, width in fixed.items():
        got = r["widths"].get(name)
        if got is None or any(w != width for w in got):
            fail.append("hour %d: %s records of widths %s, not %d" % (r["hour"], name, got, width))
# the lists reached their sizes, so the run made them drop entries
for name, count, size in (("P-list", "PCount", maxp), ("LATEST list", "LCount", maxl),
                          ("incoming messages", "MsgInCount", msgin - 1)):
    if max([r.get(count, -1) for r in rows] or [-1]) != size:
        fail.append("the %s never filled (%d entries)" % (name, size))
if rc != 0:
    fail.append("station exit code %d" % rc)
if len(rows) != hours:
    fail.append("%d of %d hours reported" % (len(rows), hours))
later = [r for r in rows[1:] if "rss_kb" in r]
if later:
    base = rows[0]
    grow = max(r["rss_kb"] for r in later) - base["rss_kb"]
    peak_grow = max(r["peak_kb"] for r in later) - base["peak_kb"]
    print("after hour 1: resident memory %d..%d kB (hour 1: %d kB), peak %d..%d kB (hour 1: %d kB), descriptors %s" % (
        min(r["rss_kb"] for r in later), max(r["rss_kb"] for r in later), base["rss_kb"],
        min(r["peak_kb"] for r in later), max(r["peak_kb"] for r in later), base["peak_kb"],
        sorted(set(r.get("fds") for r in later))))
    # a few pages of slack for the allocator; a leak grows with every hour
    if os.environ.get("TROV_SOAK_MEMORY", "1") != "0":
        if grow > 256:
            fail.append("resident memory grew %d kB after the first hour" % grow)
        if peak_grow > 256:
            fail.append("the memory peak rose %d kB after the first hour" % peak_grow)
    if any(r.get("fds") != base.get("fds") for r in later):
        fail.append("open descriptors changed after the first hour")

# The lists dropped their oldest: at the end they hold passing stations first
# heard in the last hour, and none first heard in the first.
first_heard = {}
for line in open(os.path.join(d, "traffic.txt")):
    m = re.match(r"([\d.]+) (K\dP[A-Z]{3})>", line)
    if m:
        first_heard.setdefault(m.group(2), float(m.group(1)))
for name in ("plist", "latest"):
    calls = set(l.split("|", 1)[1][:10].strip() for l in dumps[name] if "|" in l)
    passing = [first_heard[c] for c in calls if c in first_heard]
    old = [t for t in passing if t < 3600]
    new = [t for t in passing if t >= (hours - 1) * 3600]
    print("%s at the end: %d entries, %d passing stations first heard in the last hour, %d in the first" % (
        name, len(calls), len(new), len(old)))
    if hours > 2 and (old or not new):
        fail.append("the %s kept old stations or took no new ones" % name)

# Every moving report of a passing station that reached the track store is in
# a track history file or still in the store at the end.
def disk(folder):
    out = []
    for n in sorted(os.listdir(os.path.join(d, folder))):
        with open(os.path.join(d, folder, n), "rb") as f:
            out += f.read().decode("latin-1").splitlines()
    return out
hst = disk("HSTS")
played = lambda t: float(t) < hours * 3600 - 1  # the last second may still be in the port
held = hst + [l.split("|", 1)[1] for l in dumps["tracks"] if "|" in l]
key = lambda rec: (rec[:10].strip(), rec[25:43])  # call and position text
have = set(key(r) for r in held if len(r) >= 43)
sent = set()
for line in open(os.path.join(d, "traffic.txt")):
    m = re.match(r"([\d.]+) (K\dP[A-Z]{3})>TROV,RELAY\*,WIDE:/\{TIME\}/(\S{18})>", line)
    if m and played(m.group(1)):
        sent.add((m.group(2), m.group(3)))
missing = sorted(sent - have)
print("track logs: %d files, %d records; %d of %d passing-station positions held" % (
    len(os.listdir(os.path.join(d, "HSTS"))), len(hst), len(sent) - len(missing), len(sent)))
if missing:
    fail.append("%d positions in no track log, such as %s" % (len(missing), missing[:3]))
# Every beacon text of a passing station is in a beacon log or the ALL store.
logs = disk("LOGS") + [l.split("|", 1)[1] for l in dumps["all"] if "|" in l]
texts = set(l[17:].rstrip() for l in logs if len(l) > 17)
beacons = set()
for line in open(os.path.join(d, "traffic.txt")):
    m = re.match(r"([\d.]+) K\dP[A-Z]{3}>BEACON:(status \d+)$", line.rstrip("\n"))
    if m and played(m.group(1)):
        beacons.add(m.group(2))
lost = sorted(beacons - texts)
print("beacon logs: %d files, %d records; %d of %d passing-station texts held" % (
    len(os.listdir(os.path.join(d, "LOGS"))), len(logs), len(beacons) - len(lost), len(beacons)))
if lost:
    fail.append("%d beacon texts in no log, such as %s" % (len(lost), lost[:3]))
print("%d station hours in %.1f s of wall time" % (hours, wall))
for f in fail:
    print("FAIL:", f)
print("soak: " + ("failed" if fail else "passed"))
sys.exit(1 if fail else 0)
EOF

#!/usr/bin/env bash
# bench/flood.sh: the station under a flood of monitored lines on a tcp: TNC.
# For each rate in RATES (default "1000 5000 20000 100000" lines a second) the
# real program runs in its window under Xvfb (logging on unless LOGGING=off),
# connected to bench/flood_sender.py, which sends the lines for SECONDS_EACH
# (default 60) seconds after the station has started; a key (Tab) is typed
# every second meanwhile.
# Printed per rate: the lines sent, the share the station read and decoded,
# the lines it dropped whole by reason, its peak resident memory (peak_MB,
# with the window system's libraries, Mesa's among them) and the most of it
# that was its own (own_MB: resident anonymous memory), the longest
# gap between two pictures of the window and the longest a key waited to be
# read during the flood (after its first second / with it: the first second
# also holds the last quiet stretch before the flood, when nothing changes on
# the screen and the station may be in a wait of its own), and what it wrote
# to the disk (from /proc: the bytes it asked to write, and the size of HSTS
# and LOGS at the end). Then, per rate, the track records stored that are
# made of two lines (none should be).
# LOGGING=off turns the station's track and beacon logging off first (the
# CONTROLS switch), to tell its cost apart. Needs a build (BUILD, default
# build) and Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
trov=$src/${BUILD:-build}/trov
rates=${RATES:-"1000 5000 20000 100000"}
seconds=${SECONDS_EACH:-60}
[ -x "$trov" ] || { echo "flood.sh: $trov missing; run ./setup.sh" >&2; exit 1; }
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "flood.sh: needs Xvfb and xdotool" >&2; exit 1; }
source "$src/tests/window_lib.sh"

work=$(mktemp -d /tmp/trov-flood.XXXXXX)
xvfb_pid="" trov_pid="" sender_pid=""
cleanup() {
  for p in $trov_pid $sender_pid $xvfb_pid; do kill "$p" 2> /dev/null || true; done
  wait 2> /dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "flood.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

printf '%8s %9s %8s %9s %9s %6s %5s %8s %8s %12s %12s %9s %10s\n' rate sent decoded share overflow long cut peak_MB own_MB picture_gap key_wait written_MB logs_MB
checks=()
for rate in $rates; do
  data=$work/data-$rate
  mkdir -p "$data"/{BAKS,HSTS,LOGS}
  cp -r "$src/data/maps/." "$data/"
  cp "$src/data/demo/CFIG504.TRV" "$data/"
  portfile=$work/port-$rate stats=$work/stats-$rate
  python3 "$src/bench/flood_sender.py" "$portfile" "$rate" "$seconds" 5 > "$work/sent-$rate" &
  sender_pid=$!
  for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.1; done
  TROV_STATS=$stats SDL_AUDIODRIVER=dummy "$trov" --dir "$data" --com1 "tcp:127.0.0.1:$(cat "$portfile")" \
    > "$work/trov-$rate.log" 2>&1 &
  trov_pid=$!
  win=$(settled_window "$trov_pid") || { echo "flood.sh: no window at $rate lines/s" >&2; cat "$work/trov-$rate.log" >&2; exit 1; }
  # LOGGING=off: the CONTROLS switch loG turned off before the flood comes
  [ "${LOGGING:-on}" = off ] && xdotool key --window "$win" c g
  # a key a second until the sender is done, then a few seconds to work off what is kept
  while kill -0 "$sender_pid" 2> /dev/null && ! [ -s "$work/sent-$rate" ]; do
    xdotool key --window "$win" Tab 2> /dev/null || true
    sleep 1
  done
  sleep 3
  io=$(cat "/proc/$trov_pid/io" 2> /dev/null || true)
  kill "$trov_pid" 2> /dev/null || true
  for _ in $(seq 50); do kill -0 "$trov_pid" 2> /dev/null || break; sleep 0.1; done
  kill -9 "$trov_pid" 2> /dev/null || true
  wait "$trov_pid" 2> /dev/null || true
  trov_pid=""
  kill "$sender_pid" 2> /dev/null || true
  wait "$sender_pid" 2> /dev/null || true
  sender_pid=""
  start=$(cat "$portfile.start")
  sent=$(sed -n 's/.*sent=\([0-9]*\).*/\1/p' "$work/sent-$rate")
  wchar=$(echo "$io" | awk '$1 == "wchar:" { print $2 }')
  logs=$(du -sb "$data/HSTS" "$data/LOGS" | awk '{ s += $1 } END { print s }')
  check=$(python3 "$src/bench/flood_check.py" "$data")
  checks+=("$rate lines/s: track records $check")
  # the figures at the flood's start, at its end, and the worst of the lines between
  awk -v start="$start" -v secs="$seconds" -v sent="$sent" -v rate="$rate" -v wchar="${wchar:-0}" -v logs="$logs" '
    { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } }
    v["at"] < start { r0 = v["read"]; o0 = v["overflow"]; l0 = v["long"]; c0 = v["cut"]; next }
    # the first second of the flood also holds the last quiet stretch before
    # it; after its end nothing changes on the screen any more
    { if (v["peak_kb"] > peak) peak = v["peak_kb"]
      if (v["anon_kb"] > anon) anon = v["anon_kb"] }
    v["at"] > start + secs + 0.5 { r = v["read"]; o = v["overflow"]; l = v["long"]; c = v["cut"]; next }
    ++n > 1 { if (v["picture_gap_ms"] > gap) gap = v["picture_gap_ms"]
      if (v["key_wait_ms"] > kw) kw = v["key_wait_ms"] }
    { if (v["picture_gap_ms"] > gap1) gap1 = v["picture_gap_ms"]
      if (v["key_wait_ms"] > kw1) kw1 = v["key_wait_ms"]
      r = v["read"]; o = v["overflow"]; l = v["long"]; c = v["cut"] }
    END {
      d = r - r0
      printf "%8d %9d %8d %8.1f%% %9d %6d %5d %8.1f %8.1f %4d/%4d ms %4d/%4d ms %9.1f %10.1f\n", rate, sent, d,
        (sent > 0 ? 100 * d / sent : 0), o - o0, l - l0, c - c0, peak / 1024, anon / 1024, gap, gap1, kw, kw1,
        wchar / 1e6, logs / 1e6
    }' "$stats"
done
printf '%s\n' "${checks[@]}"

#!/usr/bin/env bash
# Starts that cannot go as asked say so: a display that does not work, a
# headless start that would wait for the first-run questions, a serial port
# with no TNC answering, and a window without a sound card.
#   failures_test.sh TROV SOURCE_DIR
set -u
trov=$1
src=$2
source "$(dirname "$0")/testlib.sh"
# each start below either ends by itself or is ended here; this only catches a hang
hang=60

demo_dir() {  # a folder past the questions: the demo configuration and the maps
  mkdir -p "$1"
  cp -r "$src/data/demo/." "$src/data/maps/." "$1/"
}

# --- a named display that does not work: which one and why, exit 1
n=900
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
demo_dir "$work/d"
display_fails() {  # display pattern description
  local display=$1 pattern=$2 what=$3
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" timeout $hang "$trov" --dir "$work/d" \
    --com1 "sim:$work/d/traffic.txt" > "$work/x.out" 2> "$work/x.err"
  local code=$?
  [ "$code" = 1 ] || fail "$what: exit $code, expected 1"
  grep -q -- "cannot open a window on DISPLAY=$display: $pattern" "$work/x.err" ||
    { fail "$what: stderr lacks '$pattern'"; cat "$work/x.err"; }
  grep -q "running headless" "$work/x.out" && fail "$what: ran headless in place of saying so"
}
display_fails ":$n" "no X server there (/tmp/.X11-unix/X$n: No such file or directory)" "no X server"
display_fails "nonsense" "it is not of the form \[HOST\]:NUMBER" "a display name that is no display"
# a server that takes the connection and never answers
start_silent_server
mute_pid=$silent_pid port=$silent_port
cleanup_extra() { kill "$mute_pid" 2> /dev/null; [ -n "${pty_pid:-}" ] && kill "$pty_pid" 2> /dev/null; }
if [ "$port" -gt 6000 ]; then
  display_fails "127.0.0.1:$((port - 6000))" "no answer from 127.0.0.1 port $port within 4 s" \
    "a display that never answers"
fi

# --- headless without a script, no configuration: the folder is set up,
# then the start says the questions need a window or a script
"$trov" --headless --dir "$work/new" /hf > "$work/h.out" 2> "$work/h.err"
code=$?
[ "$code" = 1 ] || fail "headless first start: exit $code, expected 1"
grep -q "no configuration: $work/new/CFIG504.HF: No such file or directory; the first-run questions that make one need a window (or a script that answers them: --script FILE)" \
  "$work/h.err" || { fail "headless first start: no word of what it needs"; cat "$work/h.err"; }
for f in BAKS HSTS LOGS MAPS MAPLIST.TRV RESTORE.TNC; do
  [ -e "$work/new/$f" ] || fail "headless first start: --dir folder lacks $f"
done
[ -e "$work/new/snapshots" ] && fail "headless first start: ran on in place of stopping"

# --- a serial port with nothing that answers: a pseudo-terminal held open and silent
python3 - "$work/pty" << 'EOF' &
import os, pty, sys, time
master, slave = pty.openpty()
open(sys.argv[1] + ".tmp", "w").write(os.ttyname(slave))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
time.sleep(300)
EOF
pty_pid=$!
for _ in $(seq 100); do [ -s "$work/pty" ] && break; sleep 0.1; done
tty=$(cat "$work/pty")
demo_dir "$work/silent"
printf 'run 12\ndump screen\n' > "$work/silent.scn"
timeout $hang "$trov" --script "$work/silent.scn" --dir "$work/silent" --com1 "$tty" \
  > "$work/s.out" 2> "$work/s.err"
grep -q "trov: no TNC answered on COM1: ($tty): nothing came back from the initialization" "$work/s.err" ||
  { fail "silent port: stderr does not name it"; cat "$work/s.err"; }
row1=$(grep -m1 '^1|' "$work/s.out")
short=${tty#/dev/}
grep -q "No TNC on \($tty\|$short\)" <<< "$row1" || fail "silent port: row 1 does not name it: $row1"
# the simulated TNC answers: no such word
timeout $hang "$trov" --script "$work/silent.scn" --dir "$work/silent" \
  --com1 "sim:$work/silent/traffic.txt" > "$work/a.out" 2> "$work/a.err"
grep -q "no TNC answered" "$work/a.err" "$work/a.out" && fail "a TNC that answers was taken for none"

# --- no sound card: said once, and the station runs silent in its window
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "SKIP: the sound part (Xvfb or xdotool missing; setup.sh installs them)"
  exit $status
fi
source "$src/tests/window_lib.sh"
start_xvfb || { fail "Xvfb did not start"; exit 1; }
demo_dir "$work/w"
# ALSA asked for a device no machine has, so the test does not depend on the machine's sound
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=alsa \
  AUDIODEV=trov-no-such-device "$trov" --dir "$work/w" --com1 "sim:$work/w/traffic.txt" \
  > "$work/w.out" 2> "$work/w.err" &
pid=$!
win=$(settled_window "$pid") || fail "no sound: no window"
kill -TERM "$pid"  # the window's close: quits as Q does
for _ in $(seq $((hang * 10))); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && { fail "no sound: the station did not end"; kill -KILL "$pid"; }
wait "$pid"
code=$?
[ "$code" = 0 ] || fail "no sound: exit $code after the close"
[ "$(grep -c '^trov: no sound: ' "$work/w.err")" = 1 ] ||
  { fail "no sound: not said once"; cat "$work/w.err"; }
grep -q "ALSA lib" "$work/w.err" && { fail "no sound: ALSA's own lines are still there"; cat "$work/w.err"; }
exit $status

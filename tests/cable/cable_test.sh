#!/usr/bin/env bash
# The TNC's cable pulled and put back while the real window runs (under
# Xvfb, on the real clock): the station stays responsive while the port is
# gone, says so once on stderr, opens the port again soon after its
# return and reads on, also while a question waits for the operator (without
# spinning); what it read before and after is in the backup it writes when
# its window closes. The times it took are printed; the limits here only
# catch a station that hangs, so a loaded machine does not fail it.
#   cable_test.sh TROV SOURCE_DIR
set -u
trov=$1
src=$2
source "$src/tests/testlib.sh"
source "$src/tests/window_lib.sh"
command -v Xvfb > /dev/null && command -v python3 > /dev/null || { echo "no Xvfb or python3: skipped"; exit 77; }
far_pid="" trov_pid=""
cleanup_extra() {
  for p in $trov_pid $far_pid; do kill "$p" 2> /dev/null && wait "$p" 2> /dev/null; done
}
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy

data=$work/data
mkdir -p "$data"/{BAKS,HSTS,LOGS} "$work/shots"
cp -r "$src/tests/scenarios/fixtures/default/." "$data/"
events=$work/far.log
python3 "$src/tests/cable/far_end.py" "$work/tnc" "$work/go" "$events" &
far_pid=$!
for _ in $(seq 50); do grep -q plugged "$events" 2> /dev/null && break; sleep 0.1; done
grep -q plugged "$events" || { echo "FAIL: the far end did not start"; exit 1; }

# stderr with the wall time of each line, to set beside the far end's events
TROV_SNAPSHOTS="$work/shots" "$trov" --dir "$data" --com1 "$work/tnc" > "$work/trov.out" \
  2> >(while IFS= read -r l; do printf '%s %s\n' "$(date +%s.%N)" "$l"; done > "$work/trov.err") &
trov_pid=$!
settled_window "$trov_pid" > /dev/null ||
  { fail "no TROV window"; kill -0 "$trov_pid" 2> /dev/null || { wait "$trov_pid"; echo "the station ended with $?"; }
    sleep 0.5; cat "$work/trov.out" "$work/trov.err"; exit 1; }
touch "$work/go"

# While the cable is out: five pictures asked of the station (it writes each
# between two waits, in well under a second on a quiet machine).
for _ in $(seq 200); do grep -q pulled "$events" && break; sleep 0.1; done
grep -q pulled "$events" || fail "the far end never pulled the cable"
sleep 1
slowest=0
for i in 1 2 3 4 5; do
  t0=$(date +%s%N)
  kill -USR1 "$trov_pid"
  for _ in $(seq 1000); do [ -f "$work/shots/window-$i.png" ] && break; sleep 0.01; done
  [ -f "$work/shots/window-$i.png" ] || fail "no picture $i while the cable was out"
  ms=$((($(date +%s%N) - t0) / 1000000))
  [ "$ms" -gt "$slowest" ] && slowest=$ms
  sleep 0.5
done
echo "slowest picture while the cable was out: $slowest ms"
[ "$slowest" -le 10000 ] || fail "the station took $slowest ms to answer while the cable was out"

# Back in, with traffic coming: a question on the screen (S, the message's
# addressee) while the lines arrive. Waiting for the answer must not spin:
# the station's own CPU time over three seconds, in clock ticks.
for _ in $(seq 300); do grep -q back "$events" && break; sleep 0.1; done
sleep 2
win=$(xdotool search --pid "$trov_pid" --name '^TROV$' 2> /dev/null | tail -1)
xdotool windowfocus --sync "$win" key s 2> /dev/null || fail "no key to the window"
sleep 0.5
cpu() { awk '{ print $14 + $15 }' "/proc/$trov_pid/stat"; }
c0=$(cpu)
sleep 3
used=$(($(cpu) - c0))
hz=$(getconf CLK_TCK)
echo "CPU while a question waited with traffic coming: $used of $((3 * hz)) ticks"
[ "$used" -le $((3 * hz * 15 / 100)) ] || fail "the station used $used of $((3 * hz)) ticks waiting for an answer"
xdotool key Return  # no addressee: no message

for _ in $(seq 300); do grep -q done "$events" && break; sleep 0.1; done
grep -q done "$events" || fail "the far end did not finish"
sleep 1
kill -TERM "$trov_pid"
for _ in $(seq 300); do kill -0 "$trov_pid" 2> /dev/null || break; sleep 0.1; done
wait "$trov_pid"
code=$?
trov_pid=""
[ "$code" = 0 ] || fail "exit code $code after the window closed"
sleep 0.2

faults=$(grep -c 'trov: port fault: COM1:' "$work/trov.err")
backs=$(grep -c 'trov: port back: COM1:' "$work/trov.err")
[ "$faults" = 1 ] || fail "$faults port faults said, not 1"
[ "$backs" = 1 ] || fail "$backs port returns said, not 1"
plug=$(awk '$2 == "back" { print $1 }' "$events")
reopen=$(awk '/port back/ { print $1; exit }' "$work/trov.err")
if [ -n "$plug" ] && [ -n "$reopen" ]; then
  took=$(awk -v a="$plug" -v b="$reopen" 'BEGIN { printf "%.2f", b - a }')
  echo "the port read again $took s after the cable came back"
  # tried again every 2 s: anything near half a minute is a station that stopped trying
  awk -v t="$took" 'BEGIN { exit !(t <= 30) }' || fail "the port came back after $took s, not within 30"
else
  fail "no time of the return (far end: '$plug', station: '$reopen')"
fi
backup=$data/BAKS/BACKUP.BK
[ -s "$backup" ] || fail "no BACKUP.BK written when the window closed"
missing=""
for call in $(awk '$2 == "sent" { print $3 }' "$events"); do
  grep -q "^$call " "$backup" || missing="$missing $call"
done
[ -z "$missing" ] || fail "sent on the cable but not in the station's tables:$missing"
echo "lines on the cable: $(grep -c ' sent ' "$events"), missing:${missing:- none}"
if [ "$status" != 0 ]; then
  echo "--- far end"; cat "$events"; echo "--- station stderr"; cat "$work/trov.err"
fi
exit $status

#!/usr/bin/env bash
# One station per data directory, and the signals that end it, with the real
# program in a window under Xvfb (where it waits as an operator's station
# does): a second start on the same folder is refused and names the first;
# a lock left by a killed station does not block; SIGTERM, SIGINT and SIGHUP
# each save BACKUP.BK without a question (BAKS made when missing) and end
# the station within 5 s; a save that fails is said and the exit code is 1.
#   stop_test.sh TROV SOURCE_DIR
set -u
set -m  # background jobs of their own, which take SIGINT as a terminal's are
trov=$1
src=$2
source "$src/tests/testlib.sh"
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "no Xvfb or xdotool: skipped"; exit 77; }
source "$src/tests/window_lib.sh"
start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy
pid=""
cleanup_extra() { [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null; }

fresh() {  # a data folder with a configuration, so no questions are asked
  rm -rf "$work/data"
  mkdir -p "$work/data"/{BAKS,HSTS,LOGS}
  cp -r "$src/data/maps/." "$src/data/demo/." "$work/data/"
}
start() {  # a station in a window on $work/data; false when no window comes
  "$trov" --dir "$work/data" --com1 "sim:$work/data/traffic.txt" > "$work/out" 2> "$work/err" &
  pid=$!
  settled_window "$pid" > /dev/null
}
# ends within 5 s of the signal; sets $code
ends_within_5s() {
  code=""
  for _ in $(seq 50); do
    kill -0 "$pid" 2> /dev/null || { wait "$pid"; code=$?; pid=""; return 0; }
    sleep 0.1
  done
  return 1
}

# --- a second start on the same folder
fresh
start || fail "first station: no window"
first=$pid
"$trov" --headless --run 5 --dir "$work/data" > "$work/second.out" 2> "$work/second.err"
got=$?
[ "$got" = 1 ] || fail "second start on the same folder: exit $got, expected 1"
grep -q "data directory $work/data is in use by another station (process $first)" "$work/second.err" ||
  { fail "the second start does not name the first station's process"; cat "$work/second.err"; }
kill -0 "$first" 2> /dev/null || fail "the first station ended when the second was refused"

# --- a lock left by a killed station does not block
kill -KILL "$first"
wait "$first" 2> /dev/null
pid=""
start || { fail "a start after a killed station: no window"; cat "$work/err"; }
kill -TERM "$pid"
ends_within_5s || fail "SIGTERM after the killed station: still running after 5 s"

# --- each signal ends the station and saves BACKUP.BK
for sig in TERM INT HUP; do
  fresh
  [ "$sig" = TERM ] && rm -r "$work/data/BAKS"  # made when missing
  start || { fail "SIG$sig: no window"; continue; }
  kill -"$sig" "$pid"
  if ! ends_within_5s; then
    fail "SIG$sig: still running 5 s after the signal"
    kill -KILL "$pid"; pid=""
    continue
  fi
  [ "$code" = 0 ] || fail "SIG$sig: exit $code, expected 0"
  [ -s "$work/data/BAKS/BACKUP.BK" ] || fail "SIG$sig: no BACKUP.BK saved"
  grep -q "SIG$sig: BACKUP.BK saved" "$work/err" || { fail "SIG$sig: stderr does not say it saved"; cat "$work/err"; }
done

# --- a save that fails: said on stderr, exit code not 0
fresh
rm -r "$work/data/BAKS"
echo "a file where the folder goes" > "$work/data/BAKS"
start || fail "failing save: no window"
kill -TERM "$pid"
if ends_within_5s; then
  [ "$code" = 1 ] || fail "failing save: exit $code, expected 1"
  grep -q "SIGTERM: BACKUP.BK could not be saved in $work/data/BAKS" "$work/err" ||
    { fail "failing save: not said on stderr"; cat "$work/err"; }
else
  fail "failing save: still running 5 s after SIGTERM"
fi

# --- headless too: the signal reaches a station without a window
fresh
"$trov" --headless --run 100000000 --snapshot-every 100000000 --dir "$work/data" > "$work/out" 2> "$work/err" &
pid=$!
sleep 1
kill -INT "$pid"
if ends_within_5s; then
  [ "$code" = 0 ] || fail "headless SIGINT: exit $code, expected 0"
  [ -s "$work/data/BAKS/BACKUP.BK" ] || fail "headless SIGINT: no BACKUP.BK saved"
else
  fail "headless SIGINT: still running 5 s after the signal"
fi
[ $status = 0 ] && echo "stop test passed"
exit $status

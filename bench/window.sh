#!/usr/bin/env bash
# bench/window.sh: the figures of the station in a real window (under Xvfb).
#   start to the first drawn screen (TROV_TIMING), best of REPEAT (default 5)
#   CPU used while idle on a silent TCP TNC, over SECONDS_IDLE (default 30), as
#   a share of one core, from the scheduler's time of every thread
# The window and its sound run as for an operator (SDL's dummy audio driver
# unless AUDIO names another). Needs Xvfb, python3 and a build (./setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
build=${BUILD:-build}
repeat=${REPEAT:-5}
seconds=${SECONDS_IDLE:-30}
source tests/testlib.sh
trov_pid="" far_pid=""
cleanup_extra() { for p in $trov_pid $far_pid; do kill "$p" 2> /dev/null; wait "$p" 2> /dev/null; done; }
[ -x "$build/trov" ] || { echo "window.sh: $build/trov missing; run ./setup.sh" >&2; exit 1; }
start_xvfb || { echo "window.sh: Xvfb did not start" >&2; exit 1; }
export SDL_AUDIODRIVER=${AUDIO:-dummy}

fresh() {
  rm -rf "$work/data"
  mkdir -p "$work/data"/{BAKS,HSTS,LOGS}
  cp -r data/demo/. "$work/data/"
  cp -r data/maps/. "$work/data/"
}

# a TNC on the network that accepts and stays silent
start_silent_server
far_pid=$silent_pid port=$silent_port

starts=()
for ((i = 0; i < repeat; i++)); do
  fresh
  TROV_TIMING=1 "$build/trov" --dir "$work/data" --com1 "tcp:127.0.0.1:$port" > /dev/null 2> "$work/err" &
  trov_pid=$!
  for _ in $(seq 100); do grep -q "first screen shown" "$work/err" && break; sleep 0.1; done
  starts+=("$(sed -n 's/.*shown \([0-9.]*\) ms.*/\1/p' "$work/err" | head -1)")
  kill "$trov_pid"; wait "$trov_pid" 2> /dev/null || true
  trov_pid=""
done

fresh
"$build/trov" --dir "$work/data" --com1 "tcp:127.0.0.1:$port" > /dev/null 2> "$work/err" &
trov_pid=$!
sleep 10  # past the start-up queries and the first transmissions
# nanoseconds on a CPU, all threads (the sound thread too)
cpu() { local n=0 t; for t in /proc/$trov_pid/task/*/schedstat; do n=$((n + $(cut -d' ' -f1 "$t"))); done; echo $n; }
c0=$(cpu)
t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu)
t1=$(date +%s.%N)

printf 'start to first screen: %8.1f ms (window, best of %d)\n' \
  "$(printf '%s\n' "${starts[@]}" | sort -g | head -1)" "$repeat"
awk -v c=$((c1 - c0)) -v a="$t0" -v b="$t1" \
  'BEGIN { printf "idle CPU:              %8.2f %% of a core (window, silent TCP TNC, %.0f s)\n", 100 * c / 1e9 / (b - a), b - a }'

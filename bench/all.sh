#!/usr/bin/env bash
# bench/all.sh: every speed and memory figure in one run.
#   intake lines/s, logging on and off, screen updates stubbed, and logging on
#   with the screen drawn (build/bench_intake); the same, logging on, on a
#   channel of today's forms mixed with the demo's
#   full map redraw (build/bench_redraw)
#   start to the first drawn screen, demo data, headless (TROV_TIMING)
#   peak resident memory of the headless station over an hour of demo traffic
# Each figure is measured REPEAT times (default 3) on one core (CPU, default
# 2) and the best is printed: other work on the machine only ever slows a
# run down. Needs a build with the benchmarks (./setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
repeat=${REPEAT:-3}
cpu=${CPU:-2}
pin=(taskset -c "$cpu")
command -v taskset > /dev/null || pin=()

for b in bench_intake bench_redraw trov; do
  [ -x "$build/$b" ] || { echo "all.sh: $build/$b missing; run ./setup.sh" >&2; exit 1; }
done

best() {  # best of the numbers on stdin: max or min
  sort -g | if [ "$1" = max ]; then tail -1; else head -1; fi
}

intake_on=() intake_on_cpu=() intake_off=() intake_off_cpu=() intake_drawn=() intake_drawn_cpu=()
intake_mixed=() intake_mixed_cpu=()
redraw=() redraw_cpu=()
for ((i = 0; i < repeat; i++)); do
  out=$("${pin[@]}" "$build/bench_intake" --benchmark_format=csv 2> /dev/null)
  # the counters come as columns named after them; pick them by header
  read_counter_named() {  # a benchmark by name, its arguments and the counter
    echo "$out" | awk -F, -v name="$1" -v arg="$2" -v col="$3" '
      NR == 1 { for (i = 1; i <= NF; i++) if ($i == "\"" col "\"" || $i == col) c = i; next }
      $1 ~ name "/" arg "/" { print $c }'
  }
  read_counter() { read_counter_named BM_Intake "$1" "$2"; }
  intake_on+=("$(read_counter 1/0 lines/s)")
  intake_on_cpu+=("$(read_counter 1/0 cpu_lines/s)")
  intake_off+=("$(read_counter 0/0 lines/s)")
  intake_off_cpu+=("$(read_counter 0/0 cpu_lines/s)")
  intake_drawn+=("$(read_counter 1/1 lines/s)")
  intake_drawn_cpu+=("$(read_counter 1/1 cpu_lines/s)")
  intake_mixed+=("$(read_counter_named BM_IntakeMixed 1 lines/s)")
  intake_mixed_cpu+=("$(read_counter_named BM_IntakeMixed 1 cpu_lines/s)")
  out=$("${pin[@]}" "$build/bench_redraw" --benchmark_format=csv 2> /dev/null)
  # real_time and cpu_time columns, in microseconds
  redraw+=("$(echo "$out" | awk -F, '$1 ~ "BM_FullRedraw" { print $3 }')")
  redraw_cpu+=("$(echo "$out" | awk -F, '$1 ~ "BM_FullRedraw" { print $4 }')")
done

demo=$(mktemp -d /tmp/trov-all-XXXXXX)
trap 'rm -rf "$demo"' EXIT
fresh_demo() {
  rm -rf "${demo:?}"/*
  mkdir -p "$demo"/{BAKS,HSTS,LOGS}
  cp -r data/demo/. "$demo/"
  cp -r data/maps/. "$demo/"
}
start=() rss=()
for ((i = 0; i < repeat; i++)); do
  fresh_demo
  line=$(TROV_TIMING=1 "${pin[@]}" "$build/trov" --headless --dir "$demo" \
    --com1 "sim:$demo/traffic.txt" --run 1 --snapshot-every 100000 2>&1 > /dev/null |
    grep "first screen drawn" || true)
  start+=("$(echo "$line" | sed -n 's/.*drawn \([0-9.]*\) ms.*/\1/p')")
done
for ((i = 0; i < repeat; i++)); do
  fresh_demo
  # GNU time's maximum resident set size is the peak (VmHWM) over the hour
  /usr/bin/time -f "%M" -o "$demo/rss" "${pin[@]}" "$build/trov" --headless --dir "$demo" \
    --com1 "sim:$demo/traffic.txt" --run 3600 --snapshot-every 100000 > /dev/null 2>&1
  kb=$(tail -1 "$demo/rss")
  rss+=("$kb")
done

p() { printf '%s\n' "$@"; }
echo "best of $repeat, pinned to cpu $cpu"
printf 'intake, logging on:   %10.0f lines/s wall  %10.0f lines/s cpu (screen updates stubbed)\n' \
  "$(p "${intake_on[@]}" | best max)" "$(p "${intake_on_cpu[@]}" | best max)"
printf 'intake, logging off:  %10.0f lines/s wall  %10.0f lines/s cpu (screen updates stubbed)\n' \
  "$(p "${intake_off[@]}" | best max)" "$(p "${intake_off_cpu[@]}" | best max)"
printf 'intake, logging on:   %10.0f lines/s wall  %10.0f lines/s cpu (row 24 drawn)\n' \
  "$(p "${intake_drawn[@]}" | best max)" "$(p "${intake_drawn_cpu[@]}" | best max)"
printf 'intake, today mixed:  %10.0f lines/s wall  %10.0f lines/s cpu (logging on, screen updates stubbed)\n' \
  "$(p "${intake_mixed[@]}" | best max)" "$(p "${intake_mixed_cpu[@]}" | best max)"
printf 'full map redraw:      %10.3f ms wall      %10.3f ms cpu\n' \
  "$(echo "$(p "${redraw[@]}" | best min) / 1000" | bc -l)" "$(echo "$(p "${redraw_cpu[@]}" | best min) / 1000" | bc -l)"
printf 'start to first screen:%10.1f ms (headless, demo data)\n' "$(p "${start[@]}" | best min)"
printf 'resident memory:      %10.1f MB peak over an hour of demo traffic (headless)\n' \
  "$(echo "$(p "${rss[@]}" | best min) / 1024" | bc -l)"

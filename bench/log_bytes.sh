#!/usr/bin/env bash
# bench/log_bytes.sh: what a burst of position traffic costs the disk.
# 30,000 reports of 600 moving stations reach the headless station in five
# minutes of station time; the track history and the beacon log grow many
# times a minute under the same names. Prints the bytes the station wrote
# into HSTS and LOGS (counted by strace) against the bytes those folders
# hold at the end: an append that writes only what it adds gives 1.00.
#   BUILD=build bench/log_bytes.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
[ -x "$build/trov" ] || { echo "log_bytes.sh: $build/trov missing; run ./setup.sh" >&2; exit 1; }
command -v strace > /dev/null || { echo "log_bytes.sh: strace missing (setup.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "clock 2026-12-23 12:00:00"
  echo "run 4"
  echo "do controls X"
  for ((i = 0; i < 30000; i++)); do
    lat=$((3800 + (i / 600) % 59)) lon=$((7600 + (i * 7) % 59))
    printf 'tnc W%04d>TROV,RELAY*:/231200/%04d.%02dN/0%04d.%02dW>090/030 moving %d\n' \
      $((i % 600)) "$lat" $((i % 100)) "$lon" $(((i * 3) % 100)) "$i"
    [ $((i % 10)) = 9 ] && echo "run 0.1"
  done
  echo "run 2"
} > "$work/flood.scn"
data=$work/data
mkdir -p "$data"/{BAKS,HSTS,LOGS}
cp -r tests/scenarios/fixtures/default/. "$data/"
strace -f -y -e trace=write,pwrite64,writev -o "$work/trace" \
  "$build/trov" --headless --script "$work/flood.scn" --dir "$data" > /dev/null 2>&1
written=$(grep -E '<[^>]*/(HSTS|LOGS)/' "$work/trace" | awk -F'= ' '{s += $NF} END {print s + 0}')
kept=$(cat "$data"/HSTS/* "$data"/LOGS/* | wc -c)
awk -v w="$written" -v k="$kept" 'BEGIN {printf "log bytes written %d, kept %d, ratio %.2f\n", w, k, w / k}'

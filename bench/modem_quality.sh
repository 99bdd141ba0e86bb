#!/usr/bin/env bash
# bench/modem_quality.sh: the modem's figures on the generated test traffic.
#   frames decoded of FRAMES (default 1000) at each noise step, flat and
#   de-emphasised, at 44.1 and 48 kHz; the standard ramp of 100 frames (noise
#   from none to twice the signal's RMS); frames given that were never sent
#   an hour of white noise alone: frames shown (none, it should be)
#   the receiver's speed on one core, all demodulators (build/bench_modem)
# Needs a build with the benchmarks (./setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
frames=${FRAMES:-1000}
seconds=${NOISE_SECONDS:-3600}
for b in trov-modem bench_modem; do
  [ -x "$build/$b" ] || { echo "modem_quality.sh: $build/$b missing; run ./setup.sh" >&2; exit 1; }
done
"$build/trov-modem" quality --frames "$frames" --rate 44100
"$build/trov-modem" quality --frames "$frames" --rate 48000
"$build/trov-modem" noise --seconds "$seconds" --rate 44100
"$build/bench_modem" --benchmark_repetitions="${REPEAT:-3}" --benchmark_report_aggregates_only=true 2> /dev/null |
  grep -E "_max|_mean|Receive"

#!/usr/bin/env bash
# Crash safety of every file the station writes: the real program is killed
# with SIGKILL at random moments while it saves over and over (backup, track
# history and beacon log appended in the same minute, configuration). Each
# file left behind must be exactly one of the complete versions a run that
# was not killed writes, or the version that was there before; never a torn
# one. A log grows by appends, which never touch what it held: a kill inside
# one may leave a complete version followed by the start of what the next
# save adds, and nothing else.
set -u
trov=$1
kills=${2:-24}
saves=24
here=$(cd "$(dirname "$0")" && pwd)
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
fixture="$here/../scenarios/fixtures/default"

# the script of k saves, each after a new packet changed the tables
script() {
  echo "clock 2026-12-23 12:00:00"
  echo "run 4"
  for i in $(seq 1 "$1"); do
    lon=$(printf '%02d' $((i % 60)))
    echo "tnc W3RUN-$i>TROV,RELAY*:/231200/3858.${lon}N/076${lon}.00W>090/030 runner $i passing mile $i"
    echo "run 1"
    echo "do backup-save CRASH"
    echo "do setup S"
    echo "key Enter"
    echo "run 1"
  done
}

fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -r "$fixture/." "$1/"
  mkdir -p "$1/BAKS" "$1/HSTS" "$1/LOGS"
  # the copies there before: the old content a kill may leave
  printf ' 0             0             0             0 \r\n 38.98  76.48  64 \r\n0,0,0\r\n' > "$1/BAKS/CRASH.BK"
}

files_of() { (cd "$1" && find BAKS HSTS LOGS CFIG504.TRV -type f ! -name '*.tmp~' | sort); }

# the versions of every file: the state after k saves, for k = 0 .. saves
mkdir -p "$base/versions"
for k in $(seq 0 $saves); do
  d="$base/ref"
  fresh "$d"
  script "$k" > "$d/run.scn"
  ( cd "$d" && "$trov" --headless --script run.scn --dir "$d" > "$base/ref.out" 2>&1 ) ||
    { echo "reference run $k failed with $?:"; tail -20 "$base/ref.out"; exit 1; }
  for f in $(files_of "$d"); do
    mkdir -p "$base/versions/$f"
    cp "$d/$f" "$base/versions/$f/$k"
  done
done
[ "$(ls "$base/versions/BAKS/CRASH.BK" | wc -l)" -gt 10 ] || { echo "the saves wrote too few versions"; exit 1; }
ls "$base/versions/HSTS"/*.HST > /dev/null 2>&1 || ls "$base/versions/HSTS" | grep -qi hst || { echo "no track history written"; exit 1; }

script $saves > "$base/full.scn"
# the shortest of three whole runs: kills aimed inside it find the program
# still saving even when the machine is busy
span=0
for t in 1 2 3; do
  start=$(date +%s%N)
  d="$base/timed"; fresh "$d"
  ( cd "$d" && "$trov" --headless --script "$base/full.scn" --dir "$d" > /dev/null 2>&1 )
  us=$(( ($(date +%s%N) - start) / 1000 ))
  if [ $span = 0 ] || [ $us -lt $span ]; then span=$us; fi
done

# a complete version, then the beginning of a later one: what an append cut
# short leaves
is_grown_log() {  # file versions-folder
  local size whole=0 start=0 v
  size=$(stat -c %s "$1")
  for v in "$2"/*; do
    [ -s "$v" ] || continue
    [ "$(stat -c %s "$v")" -le "$size" ] && cmp -s -n "$(stat -c %s "$v")" "$v" "$1" && start=1
    cmp -s -n "$size" "$1" "$v" && [ "$(stat -c %s "$v")" -ge "$size" ] && whole=1
  done
  [ $start = 1 ] && [ $whole = 1 ]
}

# kills count only when they found the program still running; a kill that
# came after the end is tried again, up to four times as many attempts
torn=0; midway=0; attempts=0
while [ $midway -lt "$kills" ] && [ $attempts -lt $((kills * 4)) ]; do
  attempts=$((attempts + 1))
  n=$attempts
  d="$base/kill"
  fresh "$d"
  ( cd "$d" && exec "$trov" --headless --script "$base/full.scn" --dir "$d" > /dev/null 2>&1 ) &
  pid=$!
  wait_us=$(( (RANDOM * 32768 + RANDOM) % (span + 1) ))
  sleep "$(printf '%d.%06d' $((wait_us / 1000000)) $((wait_us % 1000000)))"
  kill -KILL "$pid" 2> /dev/null && midway=$((midway + 1))
  wait "$pid" 2> /dev/null
  for f in $(files_of "$d"); do
    ok=0
    if [ "$f" = BAKS/CRASH.BK ] && cmp -s "$d/$f" <(printf ' 0             0             0             0 \r\n 38.98  76.48  64 \r\n0,0,0\r\n'); then ok=1; fi
    if [ "$f" = CFIG504.TRV ] && cmp -s "$d/$f" "$fixture/CFIG504.TRV"; then ok=1; fi
    for v in "$base/versions/$f"/*; do
      [ -f "$v" ] && cmp -s "$d/$f" "$v" && { ok=1; break; }
    done
    case $f in HSTS/* | LOGS/*) [ $ok = 0 ] && is_grown_log "$d/$f" "$base/versions/$f" && ok=1 ;; esac
    if [ $ok = 0 ]; then
      echo "kill $n after ${wait_us} us: $f is no complete version"
      torn=$((torn + 1))
    fi
  done
done
echo "crash safety: $midway kills while saving in $attempts attempts (a whole run takes ${span} us), $torn torn files"
[ $torn = 0 ] && [ $midway -ge "$kills" ]

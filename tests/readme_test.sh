#!/usr/bin/env bash
# The README's recipes, run as it gives them: its command lines are taken
# from README.md and run from a scratch folder that looks like the checkout
# (build/, data/ and tests/ linked in). Only the scratch paths under /tmp are
# moved into this test's own folder, so runs side by side do not meet.
#   - the transmit rhythm read by a script (headless);
#   - two stations on one channel, each in a --dir folder that does not exist
#     yet: both windows (Xvfb, real keys from xdotool) make their folder, ask
#     the first-run questions, hear each other, and a message from one is
#     acknowledged by the other.
#   readme_test.sh TROV SOURCE_DIR
set -u
trov=$1
src=$2
source "$(dirname "$0")/testlib.sh"
build=$(cd "$(dirname "$trov")" && pwd)
here=$work/checkout
mkdir -p "$here"
ln -s "$build" "$here/build"
ln -s "$src/data" "$here/data"
ln -s "$src/tests" "$here/tests"
hang=90  # only catches a hang

# The indented lines of the first code block after the line holding MARKER,
# with /tmp/ moved into $work.
readme_block() {
  awk -v marker="$1" '
    found && /^    / { sub(/^    /, ""); print; inblock = 1; next }
    found && inblock { exit }
    index($0, marker) { found = 1 }
  ' "$src/README.md" | sed "s|/tmp/|$work/|g"
}

# --- the rhythm of what the station sends, read by a script
mapfile -t rhythm < <(readme_block 'A scenario reads the rhythm with')
[ "${#rhythm[@]}" = 3 ] || fail "README: the rhythm recipe is not three lines: ${rhythm[*]}"
(
  cd "$here" || exit 1
  for line in "${rhythm[@]}"; do eval "timeout $hang $line" || exit 1; done
) > "$work/rhythm.out" 2> "$work/rhythm.err" || { fail "README rhythm recipe failed"; cat "$work/rhythm.err"; }
# "N|SECONDS|LINE": the own position report goes out again and again, each
# time after a longer wait than the time before
grep -q '^== sent times' "$work/rhythm.out" || fail "README rhythm recipe: no sent times"
awk -F'|' '$3 ~ /^@[0-9]+\/3858\.80N\// { if (n && $2 - last <= gap) bad = 1; if (n) gap = $2 - last; last = $2; n++ }
           END { exit !(n >= 4 && !bad) }' "$work/rhythm.out" ||
  { fail "README rhythm recipe: the position does not go out on growing periods"; cat "$work/rhythm.out"; }

# --- two stations on one channel, in windows
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "SKIP: the two-station recipe (Xvfb or xdotool missing; setup.sh installs them)"
  exit $status
fi
[ -x "$build/channel" ] || { fail "no $build/channel"; exit $status; }
source "$src/tests/window_lib.sh"
start_xvfb || { fail "Xvfb did not start"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy
mapfile -t recipe < <(readme_block '**Two stations on one channel.**')
[ "${#recipe[@]}" = 3 ] || { fail "README: the two-station recipe is not three lines"; exit $status; }
pids=()
cleanup_extra() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done; }
# One line of the recipe, in the background as in a terminal of its own.
run_line() {  # line log [name for its pictures]
  local cmd
  cmd=$(sed -e 's/[[:space:]]#.*$//' -e 's/[[:space:]]*&[[:space:]]*$//' <<< "$1")
  (cd "$here" && export TROV_SNAPSHOTS="$work/shots/${3:-none}" && eval "exec $cmd") > "$2" 2>&1 &
  pids+=($!)
}
waitfor() {  # description test...
  local what=$1
  shift
  for _ in $(seq $((hang * 10))); do "$@" && return 0; sleep 0.1; done
  fail "$what"
  return 1
}
# Keys go to the window that has the focus, and, should a window being made
# again lose it, to the one under the pointer: with two windows and no
# window manager, both are made sure of before typing.
focus() {  # window
  for _ in $(seq 50); do
    xdotool mousemove --window "$1" 50 50 windowfocus --sync "$1" 2> /dev/null
    [ "$(xdotool getwindowfocus 2> /dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window $1 does not take the focus"
}
answer() {  # window text: one answer and Enter, typed into that window
  focus "$1"
  [ -n "$2" ] && xdotool type --delay 20 -- "$2"
  xdotool key Return
}
# The station of one line: its window, then the first-run questions
# answered with the call sign and the defaults.
station() {  # line log call x -> sets $win
  run_line "$1" "$2" "$3"
  win=$(settled_window "${pids[-1]}") || { fail "$3: no window"; cat "$2"; return 1; }
  # side by side on the screen, so a key can only reach the one under the pointer
  xdotool windowsize "$win" 500 375 windowmove "$win" "$4" 0 2> /dev/null
  win=$(settled_window "${pids[-1]}") || { fail "$3: no window"; cat "$2"; return 1; }
  answer "$win" "$3"
  for _ in 1 2 3 4 5 6; do answer "$win" ""; done
}

# what the channel and the stations said, when something went wrong
show_logs() {
  echo "--- channel"; tail -20 "$work/channel.log"
  echo "--- A"; cat "$work/a.log"; echo "--- B"; cat "$work/b.log"
  # what each window showed, kept for a person to look at
  local keep
  keep=$(mktemp -d /tmp/trov-readme-XXXXXX)
  for p in "${pids[@]:1}"; do kill -USR1 "$p" 2> /dev/null; done
  sleep 2
  cp -r "$work/shots" "$keep/" 2> /dev/null
  echo "pictures of the windows in $keep"
}
die() { fail "$@"; show_logs; exit 1; }

run_line "${recipe[0]}" "$work/channel.log"
waitfor "the channel made no pseudo-terminals" test -e "$work/trov-a" -a -e "$work/trov-b" || exit $status
# the channel logs each packet as "SECONDS FROM>TO,PATH:TEXT"; a station that
# is on the air has taken all its answers
station "${recipe[1]}" "$work/a.log" W1AAA 0 || exit $status
win_a=$win
pid_a=${pids[-1]}
waitfor "W1AAA never went on the air" grep -q ' W1AAA>' "$work/channel.log" || die "see the logs"
station "${recipe[2]}" "$work/b.log" W2BBB 512 || exit $status
win_b=$win
pid_b=${pids[-1]}
waitfor "W2BBB never went on the air" grep -q ' W2BBB>' "$work/channel.log" || die "see the logs"
for s in STATION-A STATION-B; do
  for f in BAKS HSTS LOGS MAPS MAPLIST.TRV RESTORE.TNC; do
    [ -e "$here/$s/$f" ] || fail "$s: the folder made by --dir lacks $f"
  done
done
grep -q "made the data directory STATION-A" "$work/a.log" || fail "STATION-A: no word of the new folder"

# a message from A to B, acknowledged by B
focus "$win_a"
xdotool key s
answer "$win_a" "W2BBB"
answer "$win_a" "hello from station a"
waitfor "the message never went out" grep -q ' W1AAA>.*hello from station a' "$work/channel.log" || die "see the logs"
waitfor "W2BBB never acknowledged the message" grep -q ' W2BBB>.*:W1AAA *:ack' "$work/channel.log" || die "see the logs"

# Q in each: the backup in the BAKS that --dir made holds what it heard
quit() {  # window pid folder
  focus "$1"
  xdotool key q
  sleep 0.5
  focus "$1"
  xdotool key Q Return Return
  waitfor "$3: the station did not end after Q" sh -c "! kill -0 $2 2> /dev/null"
  wait "$2"
  local code=$?
  [ "$code" = 0 ] || fail "$3: exit $code after Q"
  [ -s "$here/$3/BAKS/BACKUP.BK" ] || fail "$3: no BAKS/BACKUP.BK after Q"
}
quit "$win_a" "$pid_a" STATION-A
quit "$win_b" "$pid_b" STATION-B
grep -q '^W2BBB ' "$here/STATION-A/BAKS/BACKUP.BK" || fail "STATION-A did not keep W2BBB"
grep -q '^W1AAA ' "$here/STATION-B/BAKS/BACKUP.BK" || fail "STATION-B did not keep W1AAA"
grep -q 'hello from station a' "$here/STATION-B/BAKS/BACKUP.BK" || fail "STATION-B did not keep the message"
[ "$status" = 0 ] || show_logs
exit $status

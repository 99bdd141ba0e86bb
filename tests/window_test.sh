#!/usr/bin/env bash
# The real window as a new operator meets it: trov under Xvfb, driven by real
# key and mouse events from xdotool. A first start without a configuration
# file (the questions), moving about the map with keys and the mouse, the
# help, the own station placed with Insert, an object added, a message, the lists
# paged, saving the configuration, Q, then a second start closed by the
# window's close.
# Pictures of the screen at each step go to $TROV_WINDOW_SHOTS (default: a
# folder beside the data directory) for a person to look at.
#   window_test.sh TROV SOURCE_DIR [XCLOSE]
# XCLOSE presses the window's close button (a window manager's close message).
trov=$1
src=$2
xclose=${3:-}
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "no Xvfb or xdotool: skipped"; exit 77; }
source "$src/tests/window_lib.sh"

work=$(mktemp -d /tmp/trov-window.XXXXXX)
data=$work/data
shots=${TROV_WINDOW_SHOTS:-$work/shots}
mkdir -p "$data"/{BAKS,HSTS,LOGS} "$shots"
cp -r "$src/data/maps/." "$data/"
cp "$src/data/demo/traffic.txt" "$data/"
xvfb_pid=""
trov_pid=""
cleanup() {
  [ -n "$trov_pid" ] && kill "$trov_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  [ -z "${TROV_WINDOW_SHOTS:-}" ] && [ "${fail:-1}" = 0 ] && rm -rf "$work"
}
trap cleanup EXIT
fail=0
die() { echo "FAIL: $*"; echo "data and pictures kept in $work"; cat "$work/trov.log"; fail=1; exit 1; }

# A display of our own: Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# Under the sanitizers the libraries SDL loads and unloads for the display
# (D-Bus, X11) leave allocations the leak check cannot even name; the
# station's own leaks are checked by every other test.
start() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
    TROV_SNAPSHOTS="$shots" "$trov" --dir "$data" --com1 "sim:$data/traffic.txt" \
    >> "$work/trov.log" 2>&1 &
  trov_pid=$!
  proc_shots=0
  win=$(settled_window "$trov_pid") || {
    kill -0 "$trov_pid" 2> /dev/null || die "the station ended before its window came"
    die "no TROV window"
  }
}

shot_count=0  # pictures of the whole test, for their names
proc_shots=0  # pictures asked of the running station, as it numbers them
# A picture of the screen as the station has it once the keys sent so far
# are taken (the station writes it between two waits).
shot() {
  shot_count=$((shot_count + 1))
  proc_shots=$((proc_shots + 1))
  kill -USR1 "$trov_pid"
  local f="$shots/window-$proc_shots.png"
  for _ in $(seq 300); do [ -f "$f" ] && break; sleep 0.1; done
  [ -f "$f" ] || die "no picture for $1"
  mv "$f" "$shots/$(printf %02d $shot_count)-$1.png"
}
answer() {  # types one answer and Enter
  [ -n "$1" ] && xdotool type --delay 20 -- "$1"
  xdotool key Return
}
waitfor() {  # seconds description test...
  local secs=$1 what=$2; shift 2
  for _ in $(seq $((secs * 10))); do "$@" && return 0; sleep 0.1; done
  die "$what"
}

# First start: the questions.
start
shot first-question
answer "n0tst"
answer ""        # the TNC on COM1:
answer ""        # 9600 baud
answer ""        # VHF
answer "tapr"
answer "-5"
answer ""        # no instrument
shot map-with-qth-prompt

# Placing the own station: the cursor keys, then Insert and its questions
# (symbol menu left with Enter, course, speed, comment, time, confirmation).
xdotool key Up Up Right Insert Return
answer ""
answer ""
answer "home qth"
answer ""
answer "y"
shot own-placed

# Moving about: cursor keys, the range, a click on the map.
xdotool key Up Up Right Right Right Next
xdotool mousemove --window "$win" 600 300 click 1
shot cursor-moved

# An object at the cursor: INPUT POSITION, AddOBJ.
xdotool key i a
answer "FIELDDAY"
xdotool key Return
answer ""
answer ""
answer "club field day"
answer ""
answer "y"
shot object-added

# A message: S, the call it goes to, the text.
xdotool key s
answer "W3ABC"
answer "see you at the field day"
shot message-written

# The lists: LATEST paged, POSITIONS with the row marker moved.
xdotool key l Next
shot latest-paged
xdotool key p Down Down
shot positions

# Help from the map, then back.
xdotool key F1 n
shot help-new-user
xdotool key Next
shot help-page-2
xdotool key space
shot map-again

# The range from the keypad (PgUp without NumLock: twice the range) and
# Ctrl-PgDn (an eighth): 32 miles become 8, which SAVE keeps.
xdotool key KP_Prior ctrl+Next
shot range-keys

# SETUP, then SAVE with the default file name.
xdotool key alt+s s
answer ""
waitfor 30 "the configuration file was not written" test -s "$data/CFIG504.TRV"
shot saved
head -1 "$data/CFIG504.TRV" | grep -q '^N0TST ' || die "the configuration does not hold the call"
head -1 "$data/CFIG504.TRV" | grep -q 'home qth' || die "the configuration does not hold the placed station"
head -1 "$data/CFIG504.TRV" | grep -q '0000.00N' && die "the own station was not placed"
sed -n 28p "$data/CFIG504.TRV" | grep -q -- '-5' || die "the configuration does not hold the zone"
range=$(sed -n 10p "$data/CFIG504.TRV" | tr -d '\r')
[ "$range" = " 8 " ] || die "the range keys did not reach the view: '$range'"

# Q quits: confirmed with Q, the beacon period and the backup name as they stand.
xdotool key q
shot quit-screen
xdotool key Q Return Return
waitfor 30 "the station did not end after Q" sh -c "! kill -0 $trov_pid 2> /dev/null"
wait "$trov_pid"
code=$?
trov_pid=""
[ "$code" = 0 ] || die "exit code $code after Q"
grep -q '^FIELDDAY ' "$data/BAKS/BACKUP.BK" || die "the backup written at quit lacks the object"
grep -q 'W3ABC    :see you at the field day' "$data/BAKS/BACKUP.BK" || die "the backup written at quit lacks the message"

# A second start finds its configuration (no questions); closing the window
# quits as Q does, saving the backup, in a folder without BAKS too.
[ -n "$xclose" ] || { echo "no xclose to press the close button: the rest skipped"; exit 0; }
rm -r "$data/BAKS"
start
shot second-start
"$xclose" "$win" || die "the close message could not be sent"
waitfor 30 "the station did not end when its window closed" sh -c "! kill -0 $trov_pid 2> /dev/null"
wait "$trov_pid"
code=$?
trov_pid=""
[ "$code" = 0 ] || die "exit code $code after closing"
[ -s "$data/BAKS/BACKUP.BK" ] || die "closing the window saved no BACKUP.BK"
echo "window test passed; pictures: $(ls "$shots" | tr '\n' ' ')"
exit 0

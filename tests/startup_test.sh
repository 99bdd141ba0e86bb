#!/usr/bin/env bash
# A station of one's own: the first start without --dir in an empty home,
# the second start that finds its configuration, and start-up failures that
# say why and where, headless and in a window (under Xvfb).
#   startup_test.sh TROV SOURCE_DIR
set -u
trov=$1
src=$2
source "$(dirname "$0")/testlib.sh"
home=$work/home
mkdir -p "$home"
data=$home/.local/share/trov
as_operator() { env -u XDG_DATA_HOME HOME="$home" "$trov" "$@"; }

# --- first start: the folder is made with the bundled maps, then the
# questions; the answers are saved with SETUP SAVE (Alt-S, S, the extension
# left empty)
cat > "$work/first.scn" << 'EOF'
run 2
dump screen
dump vars MapCount QthPending CurrentScreen
type W1AW
type N
type 0
type N
run 2
key Alt-S
key S
type
run 2
EOF
as_operator --script "$work/first.scn" > "$work/first.out" 2> "$work/first.err"
code=$?
[ "$code" = 0 ] || fail "first start: exit $code"
for sub in BAKS HSTS LOGS MAPS; do [ -d "$data/$sub" ] || fail "first start: no $sub in $data"; done
diff -r "$src/data/maps" "$data" -x BAKS -x HSTS -x LOGS -x CFIG504.TRV -x RESTORE.TNC -x trov.lock \
  > /dev/null ||
  fail "first start: the map set in $data differs from $src/data/maps"
[ -f "$data/RESTORE.TNC" ] || fail "first start: no RESTORE.TNC in $data"
grep -q "Enter your  CALLSIGN or USERID ?" "$work/first.out" || fail "first start: no first-run question"
want=$(grep -c '\.MAP,' "$src/data/maps/MAPLIST.TRV")
grep -qx "MapCount=$want" "$work/first.out" || fail "first start: MapCount is not $want"
grep -q "made the data directory $data" "$work/first.err" || fail "first start: no word of the new folder"
[ -f "$data/CFIG504.TRV" ] || { fail "first start: SETUP SAVE wrote no $data/CFIG504.TRV"; cat "$work/first.out"; }

# --- second start: the saved configuration is found, no questions; the
# folder as the operator left it is not overwritten
echo "edited by the operator" >> "$data/MAPS/CHES12.MAP"
cp "$data/MAPS/CHES12.MAP" "$work/ches12.kept"
cat > "$work/second.scn" << 'EOF'
run 2
dump vars MyCall TncPortName QthPending CurrentScreen MapCount
dump screen
EOF
as_operator --script "$work/second.scn" > "$work/second.out" 2> "$work/second.err"
code=$?
[ "$code" = 0 ] || fail "second start: exit $code"
grep -qx "MyCall=W1AW" "$work/second.out" || fail "second start: configuration not read"
grep -qx "TncPortName=NONE" "$work/second.out" || fail "second start: the TNC answer was not kept"
grep -q "CALLSIGN or USERID" "$work/second.out" && fail "second start: asked the first-run questions again"
grep -qx "MapCount=$want" "$work/second.out" || fail "second start: maps not found"
grep -q "made the data directory" "$work/second.err" && fail "second start: made the folder again"
cmp -s "$data/MAPS/CHES12.MAP" "$work/ches12.kept" || fail "second start: an edited map was overwritten"

# --- start-up failures, headless: the reason and the path on stderr, exit codes as before.
# A folder without a catalog gets the bundled maps, so a station that finds
# none beside it (a copy of the program alone) is the one that cannot start.
mkdir -p "$work/alone" "$work/empty" "$work/nomaps"
ln -f "$trov" "$work/alone/trov" 2> /dev/null || cp "$trov" "$work/alone/trov"
alone=$work/alone/trov
cp "$src/data/demo/CFIG504.TRV" "$work/empty/"  # past the questions, which need a window
printf '38\r\n76\r\n64\r\n0\r\n* BEGIN *\r\nGONE.MAP,38,76,100\r\n' > "$work/nomaps/MAPLIST.TRV"
cp "$src/data/demo/CFIG504.TRV" "$work/nomaps/"  # past the questions to the map
mkdir -p "$work/unreadable/MAPLIST.TRV" "$work/nolist"
cp "$src/data/demo/CFIG504.TRV" "$work/unreadable/"
printf '38\r\n76\r\n64\r\n0\r\n* BEGIN *\r\n' > "$work/nolist/MAPLIST.TRV"
cp "$src/data/demo/CFIG504.TRV" "$work/nolist/"
echo "a file" > "$work/afile"
expect_failure() {  # code pattern description args...
  local want=$1 pattern=$2 what=$3
  shift 3
  "$@" > "$work/f.out" 2> "$work/f.err"
  local got=$?
  [ "$got" = "$want" ] || fail "$what: exit $got, expected $want"
  grep -q -- "$pattern" "$work/f.err" || { fail "$what: stderr lacks '$pattern'"; cat "$work/f.err"; }
}
expect_failure 1 "can't run without MAPLIST.TRV: $work/empty/MAPLIST.TRV: No such file" \
  "no catalog" "$alone" --headless --run 5 --dir "$work/empty"
grep -q "no map set found beside the program" "$work/f.err" || fail "no catalog: no word of the missing map set"
expect_failure 1 "can't run without MAPLIST.TRV: $work/unreadable/MAPLIST.TRV: is a folder" \
  "unreadable catalog" "$trov" --headless --run 5 --dir "$work/unreadable"
expect_failure 1 "no map file of MAPLIST.TRV could be opened: $work/nomaps/MAPS/GONE.MAP" \
  "no map file" "$trov" --headless --run 5 --dir "$work/nomaps"
expect_failure 1 "no map file of MAPLIST.TRV could be opened: $work/nolist/MAPLIST.TRV: lists no maps" \
  "catalog without maps" "$trov" --headless --run 5 --dir "$work/nolist"
expect_failure 2 "cannot make the data directory $work/afile/trov" \
  "data directory that cannot be made" env XDG_DATA_HOME="$work/afile" "$trov" --headless --run 5
expect_failure 2 "data directory $work/none does not exist" \
  "missing --dir of a script" "$trov" --script /dev/null --dir "$work/none"
expect_failure 2 "cannot make the data directory $work/afile/trov" \
  "--dir that cannot be made" "$trov" --headless --dir "$work/afile/trov"

# --- the same in a window: the message stays up until a key
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "SKIP: window part (Xvfb or xdotool missing; setup.sh installs them)"
  exit $status
fi
start_xvfb || { fail "Xvfb did not start"; exit 1; }
# the window system's libraries keep some memory to the end; the sanitizer
# build still checks the headless starts above for leaks
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

windowed_failure() {  # code pattern description args...
  local want=$1 pattern=$2 what=$3
  shift 3
  "$@" > "$work/w.out" 2> "$work/w.err" &
  local pid=$! wid=""
  # generous waits: the machine may be busy with other builds
  for _ in $(seq 300); do
    wid=$(xdotool search --name '^TROV$' 2> /dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "$what: no window"
  sleep 1
  kill -0 "$pid" 2> /dev/null || fail "$what: the window closed before a key"
  grep -q -- "$pattern" "$work/w.err" || fail "$what: stderr lacks '$pattern'"
  # SDL may still be remaking its window when it is first found: find it
  # again and retry rather than take one BadWindow for a failure
  for _ in $(seq 10); do
    [ -n "$wid" ] && xdotool windowfocus --sync "$wid" key space 2> /dev/null && break
    sleep 0.3
    wid=$(xdotool search --name '^TROV$' 2> /dev/null | head -1)
  done
  local got=""
  for _ in $(seq 200); do
    kill -0 "$pid" 2> /dev/null || { wait "$pid"; got=$?; break; }
    sleep 0.1
  done
  if [ -z "$got" ]; then
    fail "$what: still running after the key"
    kill "$pid"
  else
    [ "$got" = "$want" ] || fail "$what: exit $got after the key, expected $want"
  fi
}
windowed_failure 1 "can't run without MAPLIST.TRV: $work/empty/MAPLIST.TRV" \
  "windowed, no catalog" "$alone" --dir "$work/empty"
windowed_failure 2 "cannot make the data directory $work/afile/trov" \
  "windowed, data directory that cannot be made" env XDG_DATA_HOME="$work/afile" "$trov"
exit $status

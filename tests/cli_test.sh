#!/usr/bin/env bash
# The command line: help, unknown options, a data directory that cannot be made.
trov=$1
fail=0
check() {  # expected-code description command...
  local want=$1 what=$2; shift 2
  "$@" > /tmp/trov-cli.$$ 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then echo "FAIL: $what: exit $got, expected $want"; cat /tmp/trov-cli.$$; fail=1; fi
}
check 0 "--help" "$trov" --help
"$trov" --help | grep -q -- "--com1 DEV" || { echo "FAIL: --help does not list --com1"; fail=1; }
# every port kind the manual names is in the help
man=$(dirname "$0")/../docs/trov.1
kinds=$(sed -n 's/^\.BI \([a-z\\-]*:\(channel=\)\{0,1\}\).*/\1/p' "$man" | sed 's/\\-/-/g' | sort -u)
[ -n "$kinds" ] || { echo "FAIL: no port kinds found in $man"; fail=1; }
for k in $kinds; do
  "$trov" --help | grep -q -- " $k" || { echo "FAIL: --help does not list the port kind $k"; fail=1; }
done
[ "$("$trov" --version)" = "trov 5.04" ] || { echo "FAIL: --version"; fail=1; }
check 2 "unknown option" "$trov" --bogus
"$trov" --bogus 2>&1 | grep -q "usage: trov" || { echo "FAIL: unknown option prints no usage"; fail=1; }
check 2 "data directory that cannot be made" "$trov" --headless --dir /dev/null/trov-data
check 2 "option without its value" "$trov" --dir

# A machine without a usable window library: asked for a window, the station
# says what is missing and runs headless; --headless never loads the library.
data=$(cd "$(dirname "$0")/../data" && pwd)
work=$(mktemp -d /tmp/trov-cli-XXXXXX)
mkdir -p "$work/lib"
: > "$work/lib/libSDL2-2.0.so.0"  # found before the real one, and no library at all
for mode in window headless; do
  demo=$work/$mode
  mkdir -p "$demo"
  cp -r "$data/demo/." "$data/maps/." "$demo/"
  flag=()
  [ "$mode" = headless ] && flag=(--headless)
  env -u DISPLAY -u WAYLAND_DISPLAY LD_LIBRARY_PATH="$work/lib" "$trov" "${flag[@]}" --dir "$demo" \
    --com1 "sim:$demo/traffic.txt" --run 60 --snapshot-every 60 > "$work/$mode.out" 2>&1
  code=$?
  [ "$code" = 0 ] && [ -s "$demo/snapshots/screen-001.png" ] ||
    { echo "FAIL: $mode without the window library: exit $code, no headless run"; cat "$work/$mode.out"; fail=1; }
  if [ "$mode" = window ]; then
    grep -q "window library libSDL2-2.0.so.0 cannot be loaded.*install libsdl2-2.0-0, or start with --headless" \
      "$work/$mode.out" || { echo "FAIL: no clear message for the missing window library"; cat "$work/$mode.out"; fail=1; }
  elif grep -q "window library" "$work/$mode.out"; then
    echo "FAIL: --headless looked for the window library"; cat "$work/$mode.out"; fail=1
  fi
done
rm -rf "$work"
rm -f /tmp/trov-cli.$$
exit $fail

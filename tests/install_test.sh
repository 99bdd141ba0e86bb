#!/usr/bin/env bash
# Installation, as an operator gets it.
#   install_test.sh prefix BUILD SOURCE   cmake --install into a scratch prefix, then start the
#                                         installed program from there with its own maps
#   install_test.sh deb BUILD SOURCE      the .deb: its files, its dependencies, and the program
#                                         started from the unpacked package
set -u
mode=$1
build=$2
src=$3
source "$(dirname "$0")/testlib.sh"

# The files every installation has, below the prefix.
files=(bin/trov bin/trov-simtnc share/trov/maps/MAPLIST.TRV share/trov/maps/MAPS/WORLD.MAP
       share/trov/demo/CFIG504.TRV share/trov/demo/traffic.txt share/man/man1/trov.1
       share/applications/trov.desktop share/icons/hicolor/64x64/apps/trov.png
       share/icons/hicolor/128x128/apps/trov.png share/icons/hicolor/256x256/apps/trov.png)
[ -x "$build/channel" ] && files+=(bin/trov-channel)

# Starts PREFIX/bin/trov as a new operator would: no --dir, an empty home;
# the data directory must come from PREFIX's map set, and the map is drawn
# once the first-run questions are answered.
start_installed() {  # prefix
  local prefix=$1 home=$work/home-$RANDOM
  mkdir -p "$home"
  cat > "$work/first.scn" << 'EOF'
type W1AW
type N
type 0
type N
run 5
dump vars MyCall MapCount CurrentMap CurrentScreen
EOF
  env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/trov" --script "$work/first.scn" \
    > "$work/first.out" 2> "$work/first.err"
  local code=$?
  [ "$code" = 0 ] || { fail "installed start: exit $code"; cat "$work/first.err"; }
  grep -q "made the data directory $home/.local/share/trov with the maps of $prefix/share/trov/maps" \
    "$work/first.err" || { fail "installed start: maps not taken from $prefix"; cat "$work/first.err"; }
  local want
  want=$(grep -c '\.MAP,' "$src/data/maps/MAPLIST.TRV")
  grep -qx "MapCount=$want" "$work/first.out" || fail "installed start: MapCount is not $want"
  grep -qx "CurrentScreen=MAP" "$work/first.out" || fail "installed start: no map after the questions"
  grep -q "^CurrentMap=[1-9]" "$work/first.out" || fail "installed start: no map chosen"
  diff -r "$src/data/maps" "$home/.local/share/trov" -x BAKS -x HSTS -x LOGS -x RESTORE.TNC \
    -x trov.lock > /dev/null || fail "installed start: the copied map set differs from the bundled one"

  # the demo as the man page gives it, headless, from the installed data
  local demo=$work/demo-$RANDOM
  mkdir -p "$demo"
  cp -r "$prefix/share/trov/demo/." "$prefix/share/trov/maps/." "$demo/"
  "$prefix/bin/trov" --headless --dir "$demo" --com1 "sim:$demo/traffic.txt" --run 120 \
    --snapshot-every 120 > "$work/demo.out" 2>&1 || { fail "installed demo failed"; cat "$work/demo.out"; }
  [ -s "$demo/snapshots/screen-001.png" ] || fail "installed demo: no snapshot"
  [ "$("$prefix/bin/trov" --version)" = "trov 5.04" ] || fail "installed --version"
}

# Every option of --help is in the man page, and the page formats cleanly.
check_man_page() {  # prefix
  local page=$1/share/man/man1/trov.1 opt
  sed 's/\\-/-/g' "$page" > "$work/man.txt"
  for opt in $("$1/bin/trov" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$opt" "$work/man.txt" || fail "man page lacks $opt"
  done
  if command -v groff > /dev/null; then
    local warn
    warn=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warn" ] || fail "man page warnings: $warn"
  fi
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$1/share/applications/trov.desktop" || fail "desktop entry invalid"
  fi
}

case "$mode" in
  prefix)
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
      { fail "cmake --install"; cat "$work/install.log"; exit 1; }
    for f in "${files[@]}"; do [ -e "$prefix/$f" ] || fail "not installed: $f"; done
    [ -x "$prefix/bin/trov-simtnc" ] && "$prefix/bin/trov-simtnc" --help 2>&1 | grep -q "usage: simtnc" ||
      fail "installed trov-simtnc does not run"
    check_man_page "$prefix"
    start_installed "$prefix"
    ;;
  deb)
    cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" > "$work/cpack.log" 2>&1 ||
      { fail "cpack"; cat "$work/cpack.log"; exit 1; }
    deb=$(ls "$work"/pkg/*.deb 2> /dev/null | head -1)
    [ -n "$deb" ] || { fail "no .deb made"; cat "$work/cpack.log"; exit 1; }
    dpkg --contents "$deb" | awk '{print $NF}' > "$work/contents"
    for f in "${files[@]}"; do grep -qx "./usr/$f" "$work/contents" || fail "not in the .deb: /usr/$f"; done
    [ "$(dpkg-deb --field "$deb" Package)" = trov ] || fail "package name"
    [ "$(dpkg-deb --field "$deb" Version)" = 5.04 ] || fail "package version"
    depends=$(dpkg-deb --field "$deb" Depends)
    for d in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6; do
      grep -q "\b$d\b" <<< "$depends" || fail "Depends lacks $d: $depends"
    done
    # the unpacked package runs where it lies
    dpkg-deb -x "$deb" "$work/root"
    start_installed "$work/root/usr"
    ;;
  *)
    echo "usage: install_test.sh prefix|deb BUILD SOURCE"
    exit 2
    ;;
esac
exit $status

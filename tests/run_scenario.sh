#!/usr/bin/env bash
# Runs one scenario: the program headless against its script, in a fresh copy
# of the scenario's data folder (NAME.d, else fixtures/default), and compares
# what it prints, plus its exit code, with NAME.expected.
# With TROV_BLESS=1 the output becomes the new expected file.
set -u
trov=$1
scn=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
dir=$(dirname "$scn")
name=$(basename "$scn" .scn)
fixture="$dir/$name.d"
[ -d "$fixture" ] || fixture="$dir/fixtures/default"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixture/." "$work/"
args=()
[ -f "$dir/$name.args" ] && read -r -a args < "$dir/$name.args"
actual="$dir/$name.actual"
( cd "$work" && "$trov" --headless --script "$scn" --dir "$work" "${args[@]}" ) > "$work/.stdout" 2> "$work/.stderr"
code=$?
# the scratch folder's name changes every run: messages show it as DATADIR
{ cat "$work/.stdout"; sed 's/^/stderr|/' "$work/.stderr"; echo "== exit $code"; } |
  sed "s|$work|DATADIR|g" > "$actual"
if [ "${TROV_BLESS:-}" = 1 ]; then
  mv "$actual" "$dir/$name.expected"
  echo "blessed $name"
  exit 0
fi
if diff -u "$dir/$name.expected" "$actual"; then
  rm -f "$actual"
  exit 0
fi
echo "--- stderr of $name:"
cat "$work/.stderr"
echo "scenario $name: output differs (actual left in $actual)"
exit 1

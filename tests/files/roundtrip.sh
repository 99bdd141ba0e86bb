#!/usr/bin/env bash
# Save and reload in a fresh run: a day of demo traffic on top of a seed
# backup (messages, traffic lines, an own object), saved; a second process
# loads the file and every table must read exactly as before the save.
# Then an Append on top of the filled memory: the LATEST and P-list entries
# and the messages go behind those present, the ALL list and heard counts
# stay as they were.
set -u
trov=$1
gentraffic=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/../scenarios/rx_demo_traffic.d/." "$work/"
mkdir -p "$work/BAKS"
cp "$here/SEED.BK" "$work/BAKS/"
"$gentraffic" --minutes 1440 > "$work/day.txt"
tables="dump plist
dump latest
dump all
dump heard
dump msgin
dump msgout
dump traffic
dump vars PCount LCount AllCount HourSlots MsgInCount MsgOutCount TrafficNext ViewLat ViewLon ViewRange"
cat > "$work/save.scn" <<SCN
clock 2026-12-23 00:00:00
run 1
do backup-load SEED
run 86000
$tables
do backup-save DAY
SCN
cat > "$work/load.scn" <<SCN
clock 2026-12-23 23:55:00
run 1
do backup-load DAY
$tables
SCN
fail=0
( cd "$work" && "$trov" --headless --script save.scn --dir "$work" --com1 sim:day.txt ) > "$work/before" 2> "$work/before.err" || fail=1
( cd "$work" && "$trov" --headless --script load.scn --dir "$work" ) > "$work/after" 2> "$work/after.err" || fail=1
[ "$fail" = 0 ] || { echo "a run failed"; cat "$work/before.err" "$work/after.err"; exit 1; }
# the day must have filled every kind of table, or the comparison proves little
for want in "PCount=[2-9][0-9]" "AllCount=[1-9]" "HourSlots=23" "MsgInCount=1" "MsgOutCount=2"; do
  grep -aq "^$want" "$work/before" || { echo "the saved state lacks $want"; cat "$work/before"; exit 1; }
done
grep -aq '^[0-9]*|EOC       230000 \*230000' "$work/before" || { echo "own object not marked '*' after reload"; exit 1; }
grep -aq '_' <(grep '^[0-9]*|KB3WX-1' "$work/before") || { echo "no weather station in the day"; exit 1; }
# the own entries (index 0) come from the configuration, not from the file
if ! diff -u <(grep -av '^0|' "$work/before") <(grep -av '^0|' "$work/after"); then
  echo "tables differ after save and reload"
  exit 1
fi

# Append the day on top of the day: entries behind the present ones up to
# the table caps, messages behind the messages, ALL and heard untouched.
cat > "$work/append.scn" <<SCN
clock 2026-12-23 23:55:00
run 1
do backup-load DAY
dump all
dump heard
do backup-append SEED
dump vars PCount LCount AllCount HourSlots MsgInCount MsgOutCount
dump all
dump heard
dump msgout
dump msgin
SCN
( cd "$work" && "$trov" --headless --script append.scn --dir "$work" ) > "$work/append" 2> "$work/append.err" || { cat "$work/append.err"; exit 1; }
p_before=$(sed -n 's/^PCount=//p' "$work/after"); l_before=$(sed -n 's/^LCount=//p' "$work/after")
expect_p=$((p_before + 3)); expect_l=$((l_before + 2))
[ $expect_p -gt 79 ] && expect_p=79
[ $expect_l -gt 59 ] && expect_l=59
grep -aqx "PCount=$expect_p" "$work/append" || { echo "Append: PCount not $expect_p"; cat "$work/append"; exit 1; }
grep -aqx "LCount=$expect_l" "$work/append" || { echo "Append: LCount not $expect_l"; exit 1; }
grep -aqx "AllCount=$(sed -n 's/^AllCount=//p' "$work/after")" "$work/append" || { echo "Append changed AllCount"; exit 1; }
grep -aqx "HourSlots=23" "$work/append" || { echo "Append changed HourSlots"; exit 1; }
grep -aqx "MsgOutCount=4" "$work/append" || { echo "Append: messages not added behind"; cat "$work/append"; exit 1; }
grep -aqx "MsgInCount=2" "$work/append" || { echo "Append: received messages not added behind"; exit 1; }
# the ALL list and heard counts read the same before and after the Append
a1=$(awk '/^== all/{n++} n==1' "$work/append" | awk 'NR>1 && /^== /{exit} 1')
a2=$(awk '/^== all/{n++} n==2' "$work/append" | awk 'NR>1 && /^== /{exit} 1')
h1=$(awk '/^== heard/{n++} n==1' "$work/append" | awk 'NR>1 && /^== /{exit} 1')
# (the appended stations add columns of zeros behind the old ones)
h2=$(awk '/^== heard/{n++} n==2' "$work/append" | awk 'NR>1 && /^== /{exit} 1' |
     awk -v keep=$((l_before + 2)) 'NR==1 {print; next} {s=$1; for (i=2; i<=keep; i++) s=s" "$i; print s}')
extra=$(awk '/^== heard/{n++} n==2' "$work/append" | awk 'NR>1 && /^== /{exit} 1' |
     awk -v keep=$((l_before + 2)) 'NR>1 {for (i=keep+1; i<=NF; i++) if ($i != 0) print}')
[ -z "$extra" ] || { echo "Append: appended stations carry heard counts"; exit 1; }
[ "$a1" = "$a2" ] || { echo "Append changed the ALL list"; exit 1; }
[ "$h1" = "$h2" ] || { echo "Append changed the heard counts"; exit 1; }
m=$(awk '/^== msgout/,/^== msgin/' "$work/append")
echo "$m" | grep -aq '^1|W3EOC    :Runner 212' && echo "$m" | grep -aq '^3|W3EOC    :Runner 212' ||
  { echo "Append: the messages in memory were not kept first"; echo "$m"; exit 1; }
echo "round trip: $(grep -ac '|' "$work/before") dumped rows identical after reload; append checked"

#!/usr/bin/env bash
# The command line: help, unknown options, a missing data directory.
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
[ "$("$trov" --version)" = "trov 5.04" ] || { echo "FAIL: --version"; fail=1; }
check 2 "unknown option" "$trov" --bogus
"$trov" --bogus 2>&1 | grep -q "usage: trov" || { echo "FAIL: unknown option prints no usage"; fail=1; }
check 2 "missing data directory" "$trov" --headless --dir /nonexistent/trov-data
check 2 "option without its value" "$trov" --dir
rm -f /tmp/trov-cli.$$
exit $fail

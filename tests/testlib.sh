# Sourced by the shell tests: a scratch folder removed at the end ($work,
# plus whatever "cleanup_extra" does), and "fail" that notes a failure in
# $status and goes on.
work=$(mktemp -d)
cleanup_extra() { :; }
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# A display of our own for window tests: Xvfb picks a free number; DISPLAY
# is set and the server is stopped at the end. False (with its log shown)
# when it does not come up.
start_xvfb() {
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3> "$work/display" 2> "$work/xvfb.err" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { cat "$work/xvfb.err"; return 1; }
  export DISPLAY=:$(cat "$work/display")
}
trap 'cleanup_extra; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2> /dev/null; rm -rf "$work"' EXIT

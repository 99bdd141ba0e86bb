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

# A server on a free loopback port that takes every connection and never
# says a word (a TNC or an X server that stays silent): runs in the
# background; its port in $silent_port, its process in $silent_pid.
start_silent_server() {
  python3 - "$work/silent.port" > /dev/null 2>&1 << 'EOF' &
import os, socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(4)
open(sys.argv[1] + ".tmp", "w").write(str(s.getsockname()[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
held = []
while True:
    c, _ = s.accept()
    held.append(c)
EOF
  silent_pid=$!
  for _ in $(seq 100); do [ -s "$work/silent.port" ] && break; sleep 0.1; done
  silent_port=$(cat "$work/silent.port")
}

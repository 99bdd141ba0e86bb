# Sourced by the shell tests: a scratch folder removed at the end ($work,
# plus whatever "cleanup_extra" does), and "fail" that notes a failure in
# $status and goes on.
work=$(mktemp -d)
cleanup_extra() { :; }
trap 'cleanup_extra; rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

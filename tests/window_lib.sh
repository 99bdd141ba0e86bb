# Sourced by the window tests.

# The station's window once it has settled: SDL may make its window again
# once it knows the renderer, and a search can trip over the one that goes,
# so look until a window takes the focus and is still there a moment later.
# Prints the window's id; false when the station ends or no window settles
# within 30 s.
settled_window() {
  local pid=$1 win
  for _ in $(seq 300); do
    kill -0 "$pid" 2> /dev/null || return 1
    win=$(xdotool search --pid "$pid" --name '^TROV$' 2> /dev/null | tail -1)
    if [ -n "$win" ] && timeout 5 xdotool windowfocus --sync "$win" 2> /dev/null; then
      sleep 0.3
      if [ "$(xdotool search --pid "$pid" --name '^TROV$' 2> /dev/null | tail -1)" = "$win" ]; then
        echo "$win"
        return 0
      fi
    fi
    sleep 0.1
  done
  return 1
}

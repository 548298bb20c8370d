# Sourced by the real-window tests (bash).
# The id of the first window `xdotool search ARGS` finds, looked for every
# 0.1 s for up to SECONDS ("" when none came). Not --sync: xdotool stops at an
# X error when a window it is looking at goes away (a menu, the manager's
# frame), which a retry gets past.
find_window() {
  local seconds=$1 id=""
  shift
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search "$@" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

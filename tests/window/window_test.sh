#!/usr/bin/env bash
# The real SDL window under Xvfb, driven with real X input: a key press, a
# click at 1:1 size, a click after the window was resized to twice its size
# (the letterboxed frame maps the pointer back to frame pixels), the close
# button (a request, the window stays), a screenshot of what was drawn,
# Alt+Enter to full screen and back (when a window manager, openbox, is
# there to honour it), SetMousePosition, the pause while another window is
# active, Esc. Exits 77 (skipped) only when Xvfb cannot run here.
set -u
probe=$1
closer=$2
work=$(mktemp -d)
trap 'kill $probe_pid $wm_pid $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
probe_pid=
wm_pid=
xvfb_pid=

for tool in Xvfb xdotool import; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
export DISPLAY=:$(head -n1 "$work/display")
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
if command -v openbox >/dev/null; then
  openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
  sleep 0.5
fi

. "$(dirname "$0")/find_window.sh"

fail() { echo "FAIL: $*"; echo "--- probe said:"; cat "$work/out"; exit 1; }
# Waits until the probe has said a line matching $1.
await() {
  for _ in $(seq 100); do grep -qx "$1" "$work/out" && return 0; sleep 0.1; done
  fail "no line '$1'"
}

"$probe" >"$work/out" 2>&1 &
probe_pid=$!
wid=$(find_window 10 --name "Orbelle window probe")
[ -n "$wid" ] || fail "the window did not appear"
await ready
if [ -n "$wm_pid" ]; then xdotool windowactivate --sync "$wid"; else xdotool windowfocus --sync "$wid"; fi

xdotool key z
await "key 44"

xdotool mousemove --window "$wid" 427 240 click 1
await "click 1 427 240"

import -window "$wid" "$work/shot.png" || fail "no screenshot"
"$probe" --check "$work/shot.png" || fail "the screenshot does not show the frame"

# Twice the size: window pixel (854, 480) is frame pixel (427, 240).
xdotool windowsize --sync "$wid" 1708 960
sleep 0.5
xdotool mousemove --window "$wid" 855 481 click 3
await "click 2 427 240"
# And back: SetMousePosition(100, 50) puts the real pointer where a click
# reads as frame pixel (100, 50) again.
xdotool key c
await warped
sleep 0.2
xdotool click 1
await "click 1 100 50"

"$closer" "$wid"
await close
kill -0 $probe_pid 2>/dev/null || fail "the close button ended the program"

if [ -n "$wm_pid" ]; then
  # Full screen on a 1920 x 1200 screen: the frame is scaled by 1920 / 854
  # and centred, so the screen's centre is the frame's centre.
  xdotool key alt+Return
  for _ in $(seq 50); do
    xdotool getwindowgeometry "$wid" | grep -q "Geometry: 1920x1200" && break
    sleep 0.1
  done
  xdotool getwindowgeometry "$wid" | grep -q "Geometry: 1920x1200" || fail "Alt+Enter did not go full screen"
  sleep 0.3
  xdotool mousemove 960 600 click 1
  await "click 1 427 240"
  xdotool key alt+Return
  for _ in $(seq 50); do
    xdotool getwindowgeometry "$wid" | grep -q "Geometry: 1920x1200" || break
    sleep 0.1
  done
  xdotool getwindowgeometry "$wid" | grep -q "Geometry: 1920x1200" && fail "Alt+Enter did not leave full screen"
else
  echo "note: no window manager (openbox), Alt+Enter not tried"
fi

# With SetRunWhileInactive(0) the frames stop while another window is the
# active one, and go on when the game's window is active again.
if command -v xeyes >/dev/null; then
  xdotool key x
  await pausing
  xeyes &
  other=$!
  other_wid=$(find_window 10 --classname xeyes)
  [ -n "$other_wid" ] || { kill $other; fail "no other window to make active"; }
  xdotool windowfocus --sync "$other_wid"
  sleep 0.5
  before=$(grep -c '^tick' "$work/out")
  sleep 2
  after=$(grep -c '^tick' "$work/out")
  [ "$after" -eq "$before" ] || { kill $other; fail "frames went on while inactive ($before, then $after ticks)"; }
  if [ -n "$wm_pid" ]; then xdotool windowactivate --sync "$wid"; else xdotool windowfocus --sync "$wid"; fi
  # Wait for the next frame rather than a fixed time: on a loaded machine
  # the window manager may take a while to hand the focus back.
  for _ in $(seq 150); do
    [ "$(grep -c '^tick' "$work/out")" -gt "$after" ] && break
    sleep 0.1
  done
  kill $other
  [ "$(grep -c '^tick' "$work/out")" -gt "$after" ] || fail "frames did not go on once active again"
else
  echo "note: no xeyes (x11-apps), the pause while inactive not tried"
fi

xdotool key Escape
await bye
wait $probe_pid
status=$?
probe_pid=
[ $status -eq 0 ] || fail "probe ended with $status"
echo "window test passed"

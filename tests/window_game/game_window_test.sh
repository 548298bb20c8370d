#!/usr/bin/env bash
# The whole game in a real SDL window under Xvfb, played with real X input:
# the splash skipped with Z, START and the first slot clicked (a new game),
# the prologue skipped with Return, the hub reached; Esc and Z quit. The
# scenes come from the game's own scene loop (the probe prints each start);
# a screenshot of each screen is matched against the headless runner's frame
# of the same screen, and SAVE.SYS must hold the new game.
#
#   game_window_test.sh PROBE ORBELLE_PLAY DATA_DIR
#
# Exits 77 (skipped) only when Xvfb or the X tools cannot run here. With
# ORBELLE_KEEP_WORK=1 the work directory (screenshots, the game's output) is
# kept; on a failure it always is.
set -u
probe=$(realpath "$1")
play=$(realpath "$2")
data=$(realpath "$3")
work=$(mktemp -d /tmp/orbelle-window-game-XXXXXX)
keep=${ORBELLE_KEEP_WORK:-0}
probe_pid=
xvfb_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$keep" = 1 ]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

for tool in Xvfb xdotool import; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/../window/find_window.sh"

fail() {
  echo "FAIL: $*"
  echo "--- the game said:"; cat "$work/out"
  keep=1
  exit 1
}

# The game's working directory: a copy of the build's data with no SAVE.SYS.
mkdir -p "$work/game" "$work/ref"
cp -r "$data"/. "$work/game/" || fail "cannot copy the data set"
rm -f "$work/game/SAVE.SYS" "$work/game/SAVE.SYS.tmp"

# The headless frames of the same screens, by the same keys and clicks.
cat >"$work/ref.play" <<'EOF'
10 tap Z
190 shot title
200 click 427 320
224 shot slots
230 click 427 80
450 tap Return
650 shot hub
EOF
"$play" --workdir "$work/refwork" --data "$data" --shots "$work/ref" --script "$work/ref.play" \
  --frames 660 >"$work/ref.out" 2>&1 || fail "orbelle-play failed: $(cat "$work/ref.out")"
grep -q "scenes 1,2,7,3$" "$work/ref.out" || fail "the headless run took another way: $(cat "$work/ref.out")"

# An X server of our own, on a display number of a range the other X tests
# (which let the server pick, from :0 up) do not reach; the first free one.
# -noreset: without it the server resets when its last client (the probe of
# readiness below) leaves, and a game opening its window in that moment is
# refused ("x11 not available"), one start in three here.
for n in $(seq $(( 140 + $$ % 40 )) 199) $(seq 140 199); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do
    DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && break
    kill -0 $xvfb_pid 2>/dev/null || break
    sleep 0.1
  done
  if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
    export DISPLAY=":$n"
    break
  fi
  kill $xvfb_pid 2>/dev/null
  wait $xvfb_pid 2>/dev/null
  xvfb_pid=
done
[ -n "$xvfb_pid" ] || { echo "skipped: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

(cd "$work/game" && exec "$probe") >"$work/out" 2>"$work/err" &
probe_pid=$!

# Waits (up to $2 seconds, default 15) until the game has said a line
# matching the pattern $1.
await() {
  local tries=$(( ${2:-15} * 10 ))
  for _ in $(seq $tries); do grep -q "$1" "$work/out" && return 0; sleep 0.1; done
  fail "no line matching '$1'"
}
# Screenshots of the window's client area until one looks like the headless
# frame $1: the nearest of the three, with colours within $3 (mean over the
# grid, 0..255) of it; for up to $2 seconds.
see() {
  local tries=$(( $2 * 2 ))
  for _ in $(seq $tries); do
    import -window "$wid" "$work/$1.png" || fail "no screenshot of the $1"
    "$probe" --nearest "$work/$1.png" title="$work/ref/title.png" slots="$work/ref/slots.png" \
      hub="$work/ref/hub.png" >"$work/$1.match" || fail "cannot compare the $1: $(cat "$work/$1.match")"
    local d
    d=$(sed -n "s/^nearest $1 distance //p" "$work/$1.match")
    if [ -n "$d" ] && [ "$d" -le "$3" ]; then
      echo "$1: $(tail -n1 "$work/$1.match")"
      return 0
    fi
    sleep 0.5
  done
  fail "the window never showed the $1: $(cat "$work/$1.match")"
}
# A key held for a tenth of a second, as a hand presses it.
press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}
# Presses key $1 once a second until the game says a line matching $2.
press_until() {
  for _ in $(seq 15); do
    press "$1"
    for _ in $(seq 10); do grep -q "$2" "$work/out" && return 0; sleep 0.1; done
  done
  fail "$1 never led to a line matching '$2'"
}

wid=$(find_window 20 --name "^Orbelle ver 1.00$")
[ -n "$wid" ] || fail "the window did not appear"
xdotool windowfocus --sync "$wid"
await "^scene 1 "

press_until z "^scene 2 "
see title 15 4  # the fade-in and the logo are over: START takes clicks
xdotool mousemove --window "$wid" 427 320 click 1
see slots 5 24
xdotool mousemove --window "$wid" 427 80 click 1
await "^scene 7 "
press_until Return "^scene 3 stage 1 slot 0$"
see hub 10 24

press Escape
sleep 0.5
press z
await "^loop -1$" 10
wait "$probe_pid"
status=$?
probe_pid=
[ $status -eq 0 ] || fail "the game ended with status $status"

scenes=$(sed -n 's/^scene \([0-9]*\) .*/\1/p' "$work/out" | paste -sd, -)
[ "$scenes" = "1,2,7,3" ] || fail "scenes $scenes, expected 1,2,7,3"
save=$("$probe" --save "$work/game/SAVE.SYS")
[ "$save" = "save ok slot 0 used 1 progress 0" ] || fail "SAVE.SYS: $save"
echo "scenes $scenes; $save"
echo "game window test passed"

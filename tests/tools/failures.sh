#!/usr/bin/env bash
# The tools when something goes wrong: a full disk (a file-size limit stands
# in for it), too little memory, a missing input, a bad option. Each case
# wants an exit code and a message, and nothing half-written left behind.
#
#   failures.sh BIN_DIR DATA_DIR
set -uo pipefail
bin="$1"
game_data="$2"
pack="$bin/orbelle-pack"
assets="$bin/orbelle-assets"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0

# check NAME STATUS PATTERN -- COMMAND...: exit STATUS, PATTERN (extended
# regular expression) in the output; "!PATTERN" wants it absent.
check() {
  local name="$1" status="$2" pattern="$3" out rc ok=1
  shift 4
  out="$("$@" 2>&1)"
  rc=$?
  [ "$rc" -eq "$status" ] || ok=0
  if [ "${pattern:0:1}" = "!" ]; then
    grep -Eq -- "${pattern:1}" <<<"$out" && ok=0
  else
    grep -Eq -- "$pattern" <<<"$out" || ok=0
  fi
  if [ "$ok" = 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: exit $rc (wanted $status), output:" >&2
    echo "$out" >&2
  fi
}

# holds NAME CONDITION...: a plain test of what is left on disk.
holds() {
  local name="$1"
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name" >&2; fi
}
no_temporaries() { [ -z "$(find "$1" -name '*.tmp*' -print -quit)" ]; }

src="$tmp/src"
mkdir -p "$src/BG"
head -c 3000 /dev/urandom >"$src/BG/noise.bin"
printf 'hello\n' >"$src/BG/a.txt"
"$pack" pack "$src" "$tmp/a.PSF" >/dev/null || { echo "cannot pack the sample"; exit 1; }

# ---- orbelle-pack --------------------------------------------------------------
check "argument count" 2 "pack takes 2 arguments" -- "$pack" pack "$src"
out="$("$pack" pack "$src" 2>&1)"
holds "argument count: the usage right after, no blank line" test "$(sed -n 2p <<<"$out" | cut -c1-6)" = "usage:"

# an input larger than the memory the program may use
mkdir -p "$tmp/big"
truncate -s 200M "$tmp/big/huge.bin"
check "pack: input larger than memory" 1 "huge.bin: too large to hold in memory" -- \
  bash -c 'ulimit -v 150000; exec "$0" pack "$1" "$2"' "$pack" "$tmp/big" "$tmp/big.PSF"
# and one larger than any data file, refused unread
truncate -s 3G "$tmp/big/huge.bin"
check "pack: input larger than a data file may be" 1 "huge.bin: larger than a data file may be \(256 MB\)" -- \
  bash -c 'ulimit -v 1000000; exec "$0" pack "$1" "$2"' "$pack" "$tmp/big" "$tmp/big.PSF"
holds "pack: nothing written without memory" test ! -e "$tmp/big.PSF"
rm -rf "$tmp/big"

# the archive being replaced lies inside the folder packed
cp -r "$src" "$tmp/inside"
"$pack" pack "$tmp/inside" "$tmp/inside/OUT.PSF" >/dev/null
check "pack: the previous archive is not packed into the new one" 0 '!OUT.PSF' -- \
  bash -c '"$0" pack "$1" "$2" >/dev/null && "$0" list "$2"' "$pack" "$tmp/inside" "$tmp/inside/OUT.PSF"

# a full disk while packing: the old archive stays
cp "$tmp/a.PSF" "$tmp/full.PSF"
check "pack: full disk" 1 "cannot write .*full.PSF" -- \
  bash -c 'ulimit -f 1; exec "$0" pack "$1" "$2"' "$pack" "$src" "$tmp/full.PSF"
holds "pack: full disk keeps the old archive" cmp -s "$tmp/a.PSF" "$tmp/full.PSF"
holds "pack: full disk leaves no temporary file" no_temporaries "$tmp"

# a full disk while extracting: no empty file, the old one kept, no success line
mkdir -p "$tmp/out/BG"
printf 'old\n' >"$tmp/out/BG/noise.bin"
check "extract: full disk" 1 "cannot write .*noise.bin" -- \
  bash -c 'ulimit -f 1; exec "$0" extract "$1" "$2"' "$pack" "$tmp/a.PSF" "$tmp/out"
check "extract: full disk claims no success" 1 '!files extracted into' -- \
  bash -c 'ulimit -f 1; exec "$0" extract "$1" "$2"' "$pack" "$tmp/a.PSF" "$tmp/out"
holds "extract: full disk keeps the old file" test "$(cat "$tmp/out/BG/noise.bin")" = old
holds "extract: full disk leaves no temporary file" no_temporaries "$tmp/out"

# ---- orbelle-assets -----------------------------------------------------------
data="$tmp/data"
mkdir -p "$data/TOLE/MENU" "$data/TOLE/PINPON"
printf 'keep' >"$data/TOLE/MENU/event_1.txt"
printf 'keep' >"$data/TOLE/PINPON/event_1.txt"
check "assets: missing texts folder" 1 "texts folder $tmp/none does not exist" -- \
  "$assets" "$data" --texts "$tmp/none"
holds "assets: missing texts delete nothing" test -e "$data/TOLE/MENU/event_1.txt" -a -e "$data/TOLE/PINPON/event_1.txt"
for jobs in abc -5 0 3x; do
  check "assets: --jobs $jobs" 2 "--jobs takes a number" -- "$assets" "$data" --jobs "$jobs"
done

picture="$("$assets" --list | awk '$2 == "png" { print $1; exit }')"
mkdir -p "$data/$(dirname "$picture")"
printf 'old' >"$data/$picture"
check "assets: full disk" 1 "cannot write" -- \
  bash -c 'ulimit -f 0; exec "$0" "$1" --only "$2" --jobs 1' "$assets" "$data" "$picture"
holds "assets: full disk keeps the old file" test "$(cat "$data/$picture")" = old
holds "assets: full disk leaves no temporary file" no_temporaries "$data"

# ---- the game ------------------------------------------------------------------
# A file-size limit below SAVE.SYS: the first save fails with its message and
# the game plays on instead of being ended by the limit's signal.
mkdir -p "$tmp/work"
check "game: file-size limit" 0 "box Auto Saveに失敗しました" -- \
  bash -c 'ulimit -f 0; exec "$0" --workdir "$1" --data "$2" --frames 30' "$bin/orbelle-play" "$tmp/work" "$game_data"
holds "game: file-size limit leaves no file" test ! -s "$tmp/work/SAVE.SYS"

# --data and --script that name nothing to play from are errors naming them,
# never a run with every file missing.
play="$bin/orbelle-play"
mkdir -p "$tmp/empty" "$tmp/scriptdir"
check "game: --data missing" 2 "--data $tmp/nowhere: no such folder" -- "$play" --data "$tmp/nowhere" --frames 1
check "game: --data a file" 2 "--data $tmp/a.PSF: not a folder" -- "$play" --data "$tmp/a.PSF" --frames 1
check "game: --data empty" 2 "--data $tmp/empty: holds neither" -- "$play" --data "$tmp/empty" --frames 1
check "game: --script a folder" 2 "script $tmp/scriptdir is not a file" -- \
  "$play" --data "$game_data" --script "$tmp/scriptdir" --frames 1

# Two copies on one save folder: the second says so, ends with status 3 and
# writes nothing; the first's SAVE.SYS survives byte for byte. SIGTERM ends
# the first within a second as the quit question's "yes" would, with the
# automatic save of the hub; then the folder is free again, and after a copy
# killed outright too (no stale lock).
wait_for_save() { for _ in $(seq 200); do [ -s "$1/SAVE.SYS" ] && return 0; sleep 0.05; done; return 1; }
mkdir -p "$tmp/shared"
"$play" --workdir "$tmp/shared" --data "$game_data" --start 3 --trace --frames 2000000000 >"$tmp/first.out" 2>&1 &
first=$!
holds "game: the first copy starts" wait_for_save "$tmp/shared"
sleep 0.3
cp "$tmp/shared/SAVE.SYS" "$tmp/before.SYS"
# (the second copy would leave the hub through its own "quit" at another
# date: a save of its own over the first's)
printf '0-3000/8 click 130 330\n4-3000/8 click 370 275\n' >"$tmp/leave-hub.play"
check "game: a second copy on the folder" 3 "already running with the save folder $tmp/shared" -- \
  "$play" --workdir "$tmp/shared" --data "$game_data" --start 3 --frames 3000 --script "$tmp/leave-hub.play" \
  --date "2030-05-05 10:00:00"
holds "game: the second copy wrote nothing" cmp -s "$tmp/shared/SAVE.SYS" "$tmp/before.SYS"
holds "game: the second copy left no file" no_temporaries "$tmp/shared"
start_ns=$(date +%s%N)
kill -TERM "$first"
# (once it opened the quit question and played on until killed; 20 s stands
# for never, the time it took is printed)
for _ in $(seq 400); do kill -0 "$first" 2>/dev/null || break; sleep 0.05; done
kill -KILL "$first" 2>/dev/null
wait "$first"
status=$?
echo "SIGTERM ended the game in $(( ($(date +%s%N) - start_ns) / 1000000 )) ms"
holds "game: SIGTERM ends the game normally" test "$status" -eq 0
holds "game: SIGTERM ends as the quit question's yes" grep -q '^result -1$' "$tmp/first.out"
holds "game: SIGTERM saves as leaving the hub does" grep -Eq '^frame [0-9]+ save 0$' "$tmp/first.out"
check "game: the folder is free once the first copy ended" 0 "^result" -- \
  "$play" --workdir "$tmp/shared" --data "$game_data" --frames 5
"$play" --workdir "$tmp/shared" --data "$game_data" --frames 2000000000 >/dev/null 2>&1 &
killed=$!
sleep 0.5
kill -KILL "$killed"
wait "$killed" 2>/dev/null
check "game: the folder is free after a copy killed outright" 0 "^result" -- \
  "$play" --workdir "$tmp/shared" --data "$game_data" --frames 5

# ---- damaged data, hostile inputs -------------------------------------------
# Data the first screens need, missing or damaged: the runner and the game
# name the file, where and what is wrong, and end with status 2 before a
# frame (they once showed a black or text-less window and ended with 0).
mkdir -p "$tmp/bad"
cp "$game_data/KUVA.PSF" "$game_data/TOLE.PSF" "$tmp/bad/"
head -c 1048576 /dev/urandom >"$tmp/bad/KUVA.PSF"
check "data: KUVA.PSF random bytes" 2 "$tmp/bad/KUVA.PSF is not a data archive" -- "$play" --data "$tmp/bad" --frames 5
: >"$tmp/bad/TOLE.PSF"
check "data: TOLE.PSF empty too" 2 "TOLE.PSF is empty \(0 bytes\)" -- "$play" --data "$tmp/bad" --frames 5
rm "$tmp/bad/KUVA.PSF"
check "game: KUVA.PSF missing" 2 "neither KUVA.PSF nor a KUVA folder is there" -- \
  timeout -s KILL 20 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy "$bin/orbelle" --data "$tmp/bad" --save-dir "$tmp/bad-save"
check "data: played on when asked" 0 "^result" -- "$play" --data "$tmp/bad" --frames 5 --allow-missing-data

# The first data file that fails deep in the game is said once on stderr.
mkdir -p "$tmp/partial"
cp -r "$game_data/KUVA" "$game_data/TOLE" "$tmp/partial/"
rm "$tmp/partial/KUVA/BG/kari_bg_menu.png"
check "data: a picture missing later is named, not fatal" 0 "kari_bg_menu.png .*is missing or damaged" -- \
  "$play" --data "$tmp/partial" --start 3 --frames 20

# Script lines and a face the runner cannot use end with a message, not an
# abort or a wait for good.
printf '0-2147483646/1 move 1 1\n' >"$tmp/huge-range.play"
# (under a memory limit: a runner that expands the range would otherwise eat
# the machine's memory before its allocation fails)
check "play: a huge repeat range is cut at the frame limit" 0 "^result none" -- \
  bash -c 'ulimit -v 2000000; exec "$@"' _ "$play" --data "$game_data" --frames 5 --script "$tmp/huge-range.play"
check "play: too many events" 2 "more than 2000000 events" -- \
  bash -c 'ulimit -v 2000000; exec "$@"' _ "$play" --data "$game_data" --frames 2147483646 --script "$tmp/huge-range.play"
mkfifo "$tmp/face.fifo"
check "play: a pipe as --face" 2 "--face $tmp/face.fifo is not a plain file" -- \
  timeout -s KILL 20 "$play" --data "$game_data" --frames 5 --face "$tmp/face.fifo"
head -c 4096 /dev/zero | tr '\0' 'x' >"$tmp/noise.ttf"
check "play: a damaged --face" 2 "is damaged or not a font face" -- \
  "$play" --data "$game_data" --frames 5 --face "$tmp/noise.ttf"

# Started with stdout and stderr closed, the runner plays and ends.
bash -c '"$0" --data "$1" --workdir "$2" --frames 30 >&- 2>&-; echo "status $?" >"$3"' \
  "$play" "$game_data" "$tmp/closed" "$tmp/closed.status"
holds "play: closed stdout and stderr" grep -q '^status 0$' "$tmp/closed.status"

# SIGHUP (a closed terminal), SIGQUIT, SIGUSR1 and SIGALRM end the game as
# SIGTERM does: the quit question's "yes", with the hub's automatic save.
for sig in HUP QUIT USR1 ALRM; do
  mkdir -p "$tmp/sig-$sig"
  "$play" --workdir "$tmp/sig-$sig" --data "$game_data" --start 3 --trace --frames 2000000000 >"$tmp/sig-$sig.out" 2>&1 &
  pid=$!
  wait_for_save "$tmp/sig-$sig"
  sleep 0.3
  kill -"$sig" "$pid"
  for _ in $(seq 400); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  holds "game: SIG$sig ends the game normally" test "$status" -eq 0
  holds "game: SIG$sig saves as leaving the hub does" grep -Eq '^frame [0-9]+ save 0$' "$tmp/sig-$sig.out"
done

# orbelle-pack: a link planted in the destination is never written through;
# a file of /proc (which says 0 bytes and never ends) is refused unread.
mkdir -p "$tmp/dest" "$tmp/outside"
ln -s "$tmp/outside" "$tmp/dest/BG"
check "extract: a link planted in the destination" 1 "$tmp/dest/BG is there and is not a folder \(a link\)" -- \
  "$pack" extract "$tmp/a.PSF" "$tmp/dest"
holds "extract: nothing written through the link" test -z "$(ls -A "$tmp/outside")"
if [ -r /proc/self/pagemap ]; then
  mkdir -p "$tmp/procsrc"
  ln -s /proc/self/pagemap "$tmp/procsrc/map.bin"
  check "pack: a file of /proc" 1 "not a plain file of a fixed size" -- \
    bash -c 'ulimit -v 1000000; exec "$@"' _ "$pack" pack "$tmp/procsrc" "$tmp/proc.PSF"
fi

# The fuzz harness runs a timed-out input again alone before calling it a
# finding.
recheck="$(dirname "$0")/../../fuzz/recheck-timeouts"
printf '#!/bin/sh\nexit 0\n' >"$tmp/quick-target"
printf '#!/bin/sh\necho "ERROR: libFuzzer: timeout"; exit 70\n' >"$tmp/slow-target"
chmod +x "$tmp/quick-target" "$tmp/slow-target"
check "fuzz: a timeout fast alone is no finding" 0 "slow under load only" -- "$recheck" "$tmp/quick-target" 10 "$tmp/input"
check "fuzz: a timeout slow alone is one" 1 "still fails alone" -- "$recheck" "$tmp/slow-target" 10 "$tmp/input"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

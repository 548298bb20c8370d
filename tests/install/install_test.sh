#!/usr/bin/env bash
# The game installed into a temporary DESTDIR, the tree moved elsewhere, and
# run from a third folder: it finds its data beside itself and keeps SAVE.SYS
# in XDG_DATA_HOME; a headless flow of the installed runner passes; the
# binary with no data anywhere ends with status 2, says why, and writes
# nothing; started from a data folder it is portable as always. The desktop
# entry and the AppStream file validate, the icons have their sizes.
#
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
src="$2"
tmp="$(mktemp -d)"
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits up to 20 s for the game started as $game_pid to write its save file
# $1 (it has found its data and started its first scene), or to end.
wait_for_save() {
  for _ in $(seq 1 200); do
    [ -f "$1" ] && return
    kill -0 "$game_pid" 2>/dev/null || return
    sleep 0.1
  done
}

# No message box may wait for a click: no display at all.
unset DISPLAY WAYLAND_DISPLAY ORBELLE_DATA_DIR
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

DESTDIR="$tmp/stage" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "cmake --install"; }
mv "$tmp/stage/usr" "$tmp/moved"
root="$tmp/moved"
mkdir -p "$tmp/third" "$tmp/home"

# ---- the layout -------------------------------------------------------------
for f in bin/orbelle bin/orbelle-play bin/orbelle-pack bin/orbelle-assets \
         share/orbelle/KUVA.PSF share/orbelle/TOLE.PSF share/doc/orbelle/copyright \
         share/man/man6/orbelle.6.gz share/man/man1/orbelle-play.1.gz \
         share/man/man1/orbelle-pack.1.gz share/man/man1/orbelle-assets.1.gz; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
desktop=$(ls "$root"/share/applications/*.desktop)
metainfo=$(ls "$root"/share/metainfo/*.metainfo.xml)
[ "$(basename "$desktop" .desktop)" = "$(basename "$metainfo" .metainfo.xml)" ] ||
  fail "desktop entry and metadata differ in name: $desktop $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" >"$tmp/as.log" 2>&1 || { cat "$tmp/as.log" >&2; fail "appstreamcli validate"; }
# The words of the matches include insults and crude jokes: stores show it.
for attr in violence-cartoon language-profanity language-humor sex-themes; do
  grep -q "<content_attribute id=\"$attr\">" "$metainfo" || fail "the content rating lacks $attr"
done
grep -q '^Categories=.*Game;' "$desktop" || fail "the desktop entry is not in the Game category"
# The metadata shows the README's screenshots, each one served from docs/img.
shots=$(sed -n 's|.*<image>.*/\([^/]*\.png\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || fail "the AppStream file shows no screenshots"
for shot in $shots; do
  [ -f "$src/docs/img/$shot" ] || fail "the AppStream file shows $shot, which docs/img lacks"
  grep -q "docs/img/$shot" "$src/README.md" || fail "the AppStream file shows $shot, which the README does not"
done
for n in 48 64 128 256; do
  icon="$root/share/icons/hicolor/${n}x${n}/apps/orbelle.png"
  [ -f "$icon" ] || fail "no icon $icon"
  size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon")
  [ "$size" = "${n}x${n}" ] || fail "icon ${n}x${n} is $size"
done
zcat "$root/share/man/man6/orbelle.6.gz" | grep -qE -- 'save(\\)?-dir' || fail "the game's manual page lacks its options"

# ---- every program answers --help and --version ----------------------------------
version=$(sed -n 's/^project(orbelle VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
for p in orbelle orbelle-play orbelle-pack orbelle-assets; do
  out=$(cd "$tmp/third" && "$root/bin/$p" --version) || fail "$p --version failed"
  [ "$out" = "$p $version" ] || fail "$p --version says '$out', not '$p $version'"
  (cd "$tmp/third" && "$root/bin/$p" --help) | grep -qi '^usage:' || fail "$p --help shows no usage"
done
set +e
(cd "$tmp/third" && "$root/bin/orbelle" --scale 0) 2>"$tmp/bad.err"
status=$?
set -e
[ "$status" = 2 ] || fail "a bad option ends with $status, not 2"
grep -q -- '--scale' "$tmp/bad.err" || fail "a bad option is not named: $(cat "$tmp/bad.err")"

# ---- the installed game, from a third folder ------------------------------------
# It runs until told otherwise: once SAVE.SYS is there it has found its data
# and started its first scene.
(cd "$tmp/third" && HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg-data" XDG_CONFIG_HOME="$tmp/xdg-config" \
   exec "$root/bin/orbelle" >"$tmp/game.out" 2>"$tmp/game.err") &
game_pid=$!
wait_for_save "$tmp/xdg-data/orbelle/SAVE.SYS"
sleep 1
kill -0 "$game_pid" 2>/dev/null || { cat "$tmp/game.err" >&2; fail "the installed game ended by itself"; }
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
[ -f "$tmp/xdg-data/orbelle/SAVE.SYS" ] || { cat "$tmp/game.err" >&2; fail "no SAVE.SYS in XDG_DATA_HOME/orbelle"; }
[ "$(stat -c %s "$tmp/xdg-data/orbelle/SAVE.SYS")" -gt 0 ] || fail "SAVE.SYS is empty"
[ -z "$(ls -A "$tmp/third")" ] || fail "the game wrote into the folder it was started from: $(ls -A "$tmp/third")"
if grep -qi 'font\|missing\|cannot' "$tmp/game.err"; then cat "$tmp/game.err" >&2; fail "the installed game complained"; fi

# The installed runner finds the same data: a new game up to the hub, every
# data file loaded.
printf '10 tap Z\n200 tap Z\n230 tap Z\n450 tap Return\n' >"$tmp/hub.play"
(cd "$tmp/third" && "$root/bin/orbelle-play" --trace --frames 700 --workdir "$tmp/play" --script "$tmp/hub.play") \
  >"$tmp/play.out" || fail "orbelle-play failed"
grep -q '^frames 700 scenes 1,2,7,3$' "$tmp/play.out" || { cat "$tmp/play.out" >&2; fail "the flow did not reach the hub"; }
if grep -q ' missing ' "$tmp/play.out"; then grep ' missing ' "$tmp/play.out" >&2; fail "data files missing"; fi

# ---- no data anywhere: status 2, every place named, nothing written ------------------
mkdir -p "$tmp/lonely/bin" "$tmp/empty"
cp "$root/bin/orbelle" "$tmp/lonely/bin/"
set +e
(cd "$tmp/empty" && HOME="$tmp/home2" XDG_DATA_HOME="$tmp/nd-data" XDG_CONFIG_HOME="$tmp/nd-config" \
   "$tmp/lonely/bin/orbelle") >"$tmp/nd.out" 2>"$tmp/nd.err"
status=$?
set -e
[ "$status" = 2 ] || fail "no data: exit status $status, not 2"
for place in "$tmp/empty" "$tmp/lonely/share/orbelle" "--data" "ORBELLE_DATA_DIR"; do
  grep -qF -- "$place" "$tmp/nd.err" || { cat "$tmp/nd.err" >&2; fail "no data: the message does not name $place"; }
done
[ ! -e "$tmp/nd-data" ] && [ ! -e "$tmp/nd-config" ] && [ ! -e "$tmp/home2" ] && [ -z "$(ls -A "$tmp/empty")" ] ||
  fail "no data: something was written"

# ---- portable mode: a folder holding the data is the game's working directory ------
mkdir -p "$tmp/portable"
cp "$root/share/orbelle/KUVA.PSF" "$root/share/orbelle/TOLE.PSF" "$tmp/portable/"
(cd "$tmp/portable" && HOME="$tmp/home3" XDG_DATA_HOME="$tmp/p-data" XDG_CONFIG_HOME="$tmp/p-config" \
   exec "$tmp/lonely/bin/orbelle" --scale 2 >/dev/null 2>"$tmp/p.err") &
game_pid=$!
wait_for_save "$tmp/portable/SAVE.SYS"
sleep 1
kill -9 "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=
[ -f "$tmp/portable/SAVE.SYS" ] || { cat "$tmp/p.err" >&2; fail "portable: no SAVE.SYS in the working directory"; }
[ ! -e "$tmp/p-data" ] && [ ! -e "$tmp/p-config" ] && [ ! -e "$tmp/home3" ] ||
  fail "portable: something was written outside the working directory"
# (SAVE.SYS.lock: the lock that keeps a second copy off the save;
# SAVE.SYS.bak: the copy of the last save a damaged SAVE.SYS is taken back from)
[ "$(ls -A "$tmp/portable" | sort | tr '\n' ' ')" = "KUVA.PSF SAVE.SYS SAVE.SYS.bak SAVE.SYS.lock TOLE.PSF " ] ||
  fail "portable: the working directory holds $(ls -A "$tmp/portable")"
echo "installed tree OK"

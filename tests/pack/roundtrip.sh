#!/usr/bin/env bash
# The default data set packed, verified and extracted again; the build's own
# archives verified; and the game played from archives shows the same frames,
# pixel for pixel, and the same trace as played from the plain directories.
#
#   roundtrip.sh BIN_DIR DATA_DIR
set -euo pipefail
bin="$1"
data="$(cd "$2" && pwd)"
pack="$bin/orbelle-pack"
play="$bin/orbelle-play"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

for d in KUVA TOLE; do
  [ -d "$data/$d" ] || fail "no data set in $data"
  "$pack" pack "$data/$d" "$tmp/$d.PSF" >/dev/null
  "$pack" verify "$tmp/$d.PSF" "$data/$d" >/dev/null || fail "$d.PSF does not verify"
  "$pack" extract "$tmp/$d.PSF" "$tmp/out/$d" >/dev/null
  diff -r "$data/$d" "$tmp/out/$d" >/dev/null || fail "$d extracted differs from the data set"
  # The archives the build put beside the directories, which the game plays from.
  "$pack" verify "$data/$d.PSF" "$data/$d" >/dev/null || fail "the build's $d.PSF is stale or damaged"
done
# Packing is deterministic.
"$pack" pack "$data/KUVA" "$tmp/again.PSF" >/dev/null
cmp -s "$tmp/KUVA.PSF" "$tmp/again.PSF" || fail "packing the same files twice differs"

if [ ! -x "$play" ]; then
  echo "1 passed, 0 failed"
  exit 0
fi

# One data folder with the plain directories only, one with the archives only.
mkdir -p "$tmp/dirs" "$tmp/archives"
ln -s "$data/KUVA" "$tmp/dirs/KUVA"
ln -s "$data/TOLE" "$tmp/dirs/TOLE"
cp "$tmp/KUVA.PSF" "$tmp/TOLE.PSF" "$tmp/archives/"

runs=(
  "title|--frames 400|10 tap Z;40 shot a;90 tap Down;120 shot b;200 tap Z;260 shot c;330 shot d"
  "hub|--frames 400 --start 3 --set slot=0|30 shot a;100 tap Z;160 shot b;300 shot c"
  "map|--frames 300 --start 4 --set stage=2|30 shot a;120 shot b;250 shot c"
  "match|--frames 700 --start 5 --set stage=1 --set round=4|60 shot a;200 press Up;300 shot b;400 tap Z;500 shot c;690 shot d"
  "event|--frames 600 --start 6 --set event=1|40 shot a;100 tap Z;200 shot b;300 tap Z;400 shot c;590 shot d"
)
for run in "${runs[@]}"; do
  IFS='|' read -r name args script <<<"$run"
  tr ';' '\n' <<<"$script" >"$tmp/$name.script"
  for src in dirs archives; do
    mkdir -p "$tmp/$src-$name"
    # shellcheck disable=SC2086
    "$play" --data "$tmp/$src" --workdir "$tmp/$src-$name/work" --shots "$tmp/$src-$name/shots" \
      --script "$tmp/$name.script" --trace $args >"$tmp/$src-$name/trace" 2>&1 \
      || fail "$name from $src: orbelle-play failed: $(tail -3 "$tmp/$src-$name/trace")"
  done
  diff "$tmp/dirs-$name/trace" "$tmp/archives-$name/trace" >&2 || fail "$name: traces differ"
  shots=$(ls "$tmp/dirs-$name/shots" | wc -l)
  [ "$shots" -gt 0 ] || fail "$name: no screenshots"
  for s in "$tmp/dirs-$name/shots"/*.png; do
    cmp -s "$s" "$tmp/archives-$name/shots/$(basename "$s")" || fail "$name: $(basename "$s") differs"
  done
  if grep -q " missing " "$tmp/archives-$name/trace"; then
    echo "note: $name: data files missing from the data set itself:" >&2
    grep " missing " "$tmp/archives-$name/trace" | sort -u | head -5 >&2
  fi
done
echo "2 passed, 0 failed"

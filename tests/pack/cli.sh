#!/usr/bin/env bash
# orbelle-pack's commands on small trees: what they print, what they refuse
# and how they exit.
#
#   cli.sh BIN_DIR SOURCE_DIR
set -uo pipefail
pack="$1/orbelle-pack"
fixtures="$2/tests/fixtures/archives"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0

# expect NAME STATUS PATTERN -- COMMAND...: the command exits with STATUS and
# its output (both streams) holds PATTERN (an extended regular expression).
expect() {
  local name="$1" status="$2" pattern="$3"
  shift 4
  local out rc
  out="$("$@" 2>&1)"
  rc=$?
  if [ "$rc" -eq "$status" ] && grep -Eq -- "$pattern" <<<"$out"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: exit $rc (wanted $status), output:" >&2
    echo "$out" >&2
  fi
}

src="$tmp/src"
mkdir -p "$src/BG" "$src/ソ表"
printf 'hello hello hello hello hello\n' >"$src/BG/a.txt"
head -c 3000 /dev/zero >"$src/BG/zeros.bin"
printf 'kana\n' >"$src/ソ表/表.txt"

expect "usage" 2 "usage: orbelle-pack" -- "$pack"
expect "unknown command" 2 "unknown command frob" -- "$pack" frob x
expect "argument count" 2 "pack takes 2 arguments" -- "$pack" pack "$src"
expect "unknown option" 2 "unknown option --fast" -- "$pack" list x --fast
expect "missing directory" 1 "is not a directory" -- "$pack" pack "$tmp/none" "$tmp/x.PSF"

expect "pack" 0 "packed into" -- "$pack" pack "$src" "$tmp/a.PSF"
expect "list" 0 "ソ表/表.txt" -- "$pack" list "$tmp/a.PSF"
expect "verify" 0 "all 3 files equal" -- "$pack" verify "$tmp/a.PSF" "$src"
expect "extract" 0 "3 files extracted" -- "$pack" extract "$tmp/a.PSF" "$tmp/out/deep"
expect "extracted tree" 0 "" -- diff -r "$src" "$tmp/out/deep"
expect "another key" 1 "not an archive" -- "$pack" list "$tmp/a.PSF" --key other
expect "store" 0 "packed into" -- "$pack" pack "$src" "$tmp/s.PSF" --store --key other
expect "stored entries" 0 "3000 +as is" -- "$pack" list "$tmp/s.PSF" --key other
expect "up to date" 0 "up to date" -- "$pack" pack "$src" "$tmp/a.PSF" --update

printf 'changed\n' >"$src/BG/a.txt"
printf 'new\n' >"$src/BG/new.txt"
expect "verify finds a change" 1 "differs: BG/a.txt" -- "$pack" verify "$tmp/a.PSF" "$src"
expect "verify finds an extra file" 1 "missing from the archive: BG/new.txt" -- "$pack" verify "$tmp/a.PSF" "$src"

mkdir -p "$tmp/latin"
printf 'x' >"$tmp/latin/$(printf 'caf\xc3\xa9.txt')"
expect "name CP932 cannot hold" 1 "latin/café.txt: the name cannot be written in CP932" -- \
  "$pack" pack "$tmp/latin" "$tmp/l.PSF"
[ ! -e "$tmp/l.PSF" ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: a failed pack left a file" >&2; }

expect "not an archive" 1 "is not an archive" -- "$pack" list "$fixtures/bad_magic.PSF"
expect "damaged tables" 1 "tables are damaged" -- "$pack" list "$fixtures/directory_cycle.PSF"
expect "damaged entry" 1 "entry BG/raw.bin is damaged" -- "$pack" extract "$fixtures/reference_before_start.PSF" "$tmp/x1"
mkdir -p "$tmp/x2/inner"
expect "a stored name climbing out" 1 "tables are damaged" -- "$pack" extract "$fixtures/stored_name_climbs.PSF" "$tmp/x2/inner"
[ ! -e "$tmp/x2/a.txt" ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: extract wrote outside its directory" >&2; }

expect "two entries of one name" 1 "two entries are named BG/a.txt; nothing extracted" -- \
  "$pack" extract "$fixtures/duplicate_names.PSF" "$tmp/x3"
[ -z "$(ls -A "$tmp/x3" 2>/dev/null)" ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: a refused extract wrote files" >&2; }

# Names as long as a name can be: whatever pack takes, extract gives back.
mkdir -p "$tmp/long/BG"
for n in 240 245 250 255; do
  printf '%s' "$n" >"$tmp/long/BG/$(printf "%0${n}d" 0)"
done
mkdir -p "$tmp/long/$(printf '%0255d' 1)"
printf 'deep' >"$tmp/long/$(printf '%0255d' 1)/$(printf '%0251d' 2).txt"
expect "pack the longest names" 0 "packed into" -- "$pack" pack "$tmp/long" "$tmp/long.PSF"
expect "extract the longest names" 0 "5 files extracted" -- "$pack" extract "$tmp/long.PSF" "$tmp/long-out"
expect "the longest names come back" 0 "" -- diff -r "$tmp/long" "$tmp/long-out"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

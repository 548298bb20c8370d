#!/usr/bin/env bash
# The Debian package: built with CPack into a temporary folder, its contents
# in the installed layout, its dependencies computed from the programs'
# libraries (and the font), and lintian finds no error in it.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (make deps)"; exit 77; }
done

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/out/orbelle_*.deb)

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/files"
for f in /usr/games/orbelle /usr/bin/orbelle-play /usr/bin/orbelle-pack /usr/bin/orbelle-assets \
         /usr/share/orbelle/KUVA.PSF /usr/share/orbelle/TOLE.PSF \
         /usr/share/icons/hicolor/48x48/apps/orbelle.png /usr/share/icons/hicolor/64x64/apps/orbelle.png \
         /usr/share/icons/hicolor/128x128/apps/orbelle.png /usr/share/icons/hicolor/256x256/apps/orbelle.png \
         /usr/share/man/man6/orbelle.6.gz /usr/share/man/man1/orbelle-play.1.gz \
         /usr/share/man/man1/orbelle-pack.1.gz /usr/share/man/man1/orbelle-assets.1.gz \
         /usr/share/doc/orbelle/copyright /usr/share/doc/orbelle/changelog.gz; do
  grep -qx "$f" "$tmp/files" || fail "the package lacks $f"
done
grep -q '^/usr/share/applications/.*\.desktop$' "$tmp/files" || fail "the package has no desktop entry"
grep -q '^/usr/share/metainfo/.*\.metainfo\.xml$' "$tmp/files" || fail "the package has no AppStream file"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libpixman-1-0 libfontconfig1 libc6 fonts-ipafont-gothic; do
  echo "$depends" | grep -q "\b$d\b" || fail "Depends lacks $d: $depends"
done
# The programs decode and save pictures without SDL_image.
! echo "$depends" | grep -q libsdl2-image || fail "Depends names SDL_image: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"

lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 || true
if grep -q '^E:' "$tmp/lintian.log"; then
  cat "$tmp/lintian.log" >&2
  fail "lintian reports errors"
fi
echo "package OK: $(basename "$deb")"
sed 's/^/  /' "$tmp/lintian.log"

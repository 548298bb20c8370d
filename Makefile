# Orbelle: `make run` builds and starts the game, `make test` builds and runs
# every test. Both install the Debian packages that are missing first.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

# Every Debian package the build, the game, the tests and the tools need.
PACKAGES := build-essential cmake pkg-config \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
  libpixman-1-dev libpng-dev libfontconfig-dev fonts-ipafont-gothic \
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev \
  libcairo2-dev libpango1.0-dev libmp3lame-dev \
  clang libclang-rt-14-dev \
  xvfb xdotool xfonts-base x11-apps imagemagick libx11-dev openbox \
  python3 python3-fonttools util-linux \
  help2man dpkg-dev lintian appstream desktop-file-utils

# And those the web build, its tests and its benchmark add; node and npm
# only where no node and npm are on the PATH (another node's package
# conflicts with Debian's npm).
WEB_PACKAGES := emscripten chromium firefox-esr webkit2gtk-driver dpkg-dev strace \
  $(if $(shell command -v node),,nodejs) $(if $(shell command -v npm),,npm)

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps web-deps configure build run test bench fuzz install uninstall package clean web web-run test-web bench-web windows-deps windows test-windows

# install-missing PACKAGES: apt-get installs those not installed yet.
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

web-deps: deps
	$(call install-missing,$(WEB_PACKAGES))

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The game reads KUVA.PSF and TOLE.PSF beside the data folders first;
# `make run PLAY_FROM_DIRS=1` plays from the plain folders instead (with a
# SAVE.SYS of its own).
PLAY_FROM_DIRS ?=

run: build
ifeq ($(PLAY_FROM_DIRS),1)
	mkdir -p $(BUILD)/game-dirs
	ln -sfn ../game/KUVA $(BUILD)/game-dirs/KUVA
	ln -sfn ../game/TOLE $(BUILD)/game-dirs/TOLE
	cd $(BUILD)/game-dirs && ../bin/orbelle
else
	cd $(BUILD)/game && ../bin/orbelle
endif

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@if [ -x bench/run ]; then bench/run $(BUILD); else echo "no benchmarks yet"; fi

# ---- the web build -------------------------------------------------------------
# `make web` builds build/web/ (index.html, orbelle.js, orbelle.wasm, the
# archives cut into streams, the font, the icons, the manifest, the service
# worker): the libraries once into $(ORBELLE_WEB_CACHE) by
# web/build-deps, the game with Emscripten, the data set with the native
# build. `make web-run` serves it; `make test-web` drives it in headless
# chromium, Firefox ESR and WebKitGTK (under Xvfb), `make bench-web` in
# chromium.
WEB_BUILD ?= $(BUILD)/web-build
WEB_OUT ?= $(BUILD)/web
WEB_PORT ?= 8080
export ORBELLE_WEB_CACHE ?= $(HOME)/.cache/orbelle-web
# Emscripten's tools need Debian's node modules when another node comes first.
export NODE_PATH ?= /usr/share/nodejs

web: web-deps configure
	cmake --build $(BUILD) -j $(JOBS) --target orbelle_archives orbelle-play orbelle-assets
	@deps=$$(nice web/build-deps | tail -1) && \
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DORBELLE_WEB_DEPS="$$deps" -DORBELLE_WEB_OUT=$(abspath $(WEB_BUILD))/page $(WEB_CMAKE_ARGS) >/dev/null && \
	cmake --build $(WEB_BUILD) -j $(JOBS) --target orbelle && \
	web/assemble $(BUILD)/game "$$deps" $(WEB_OUT) $(WEB_BUILD)/page
	@echo "The web build is in $(WEB_OUT)/"

web-run: web
	@echo "Serving $(WEB_OUT) on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends)"
	cd $(WEB_OUT) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

web/test/node_modules: web/test/package.json web/test/package-lock.json
	cd web/test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	touch $@

# The walks in chromium, then the ones that matter in Firefox ESR and
# WebKitGTK (web/test/engines.js; WEB_ENGINES=firefox or webkit for one).
WEB_ENGINES ?= firefox webkit
test-web: web web/test/node_modules build
	node web/test/test-web.js $(WEB_OUT) $(BUILD)
	node web/test/engines.js $(WEB_OUT) $(WEB_ENGINES)

# The heaviest match frame's benchmark is built for the browser beside the
# page (not into it): $(WEB_BUILD)/bench-page.
bench-web: web web/test/node_modules build
	cmake --build $(WEB_BUILD) -j $(JOBS) --target scene_bench
	node web/test/bench-web.js $(WEB_OUT) $(BUILD) $(WEB_BUILD)/bench-page

# ---- the Windows build ------------------------------------------------------------
# `make windows` writes $(WINDOWS_OUT)/orbelle-VERSION-win64.zip: the game
# (a GUI program), orbelle-play.exe and orbelle-pack.exe, the archives, the
# face and the licences. The libraries are built once into
# $(ORBELLE_WINDOWS_CACHE) by windows/build-deps with Debian's mingw
# compiler, the programs in $(WINDOWS_BUILD), the data set and the icon by
# the native build. `make test-windows` tries the zip under Wine and Xvfb.
WINDOWS_BUILD ?= $(BUILD)/windows-build
WINDOWS_OUT ?= $(BUILD)/windows
export ORBELLE_WINDOWS_CACHE ?= $(HOME)/.cache/orbelle-windows
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 zip unzip \
  xvfb xdotool imagemagick x11-apps
VERSION := $(shell grep -m1 -o 'orbelle VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
WINDOWS_ZIP = $(WINDOWS_OUT)/orbelle-$(VERSION)-win64.zip
ICON_SIZES := 48 64 128 256

windows-deps: deps
	$(call install-missing,$(WINDOWS_PACKAGES))

windows: windows-deps configure
	cmake --build $(BUILD) -j $(JOBS) --target orbelle_archives orbelle-assets
	@deps=$$(nice windows/build-deps | tail -1) && \
	mkdir -p $(WINDOWS_BUILD) && \
	$(BUILD)/bin/orbelle-assets --icons $(WINDOWS_BUILD)/icons >/dev/null && \
	windows/make-ico $(WINDOWS_BUILD)/orbelle.ico $(foreach n,$(ICON_SIZES),$(WINDOWS_BUILD)/icons/$(n)x$(n)/orbelle.png) && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(abspath windows/toolchain.cmake) \
	  -DCMAKE_BUILD_TYPE=Release -DORBELLE_WINDOWS_DEPS="$$deps" \
	  -DORBELLE_WINDOWS_ICON=$(abspath $(WINDOWS_BUILD))/orbelle.ico $(CMAKE_ARGS) >/dev/null && \
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target orbelle orbelle-play orbelle-pack && \
	windows/assemble $(BUILD)/game $(WINDOWS_BUILD)/bin "$$deps" $(WINDOWS_OUT)/orbelle-$(VERSION)-win64 $(WINDOWS_ZIP)
	@echo "The Windows zip is $(WINDOWS_ZIP)"

test-windows: windows build
	windows/test-windows $(WINDOWS_ZIP) $(BUILD)

# Installs the game, its tools, data, desktop entry, icons, metadata and
# manual pages below $(DESTDIR)$(PREFIX); `make uninstall` takes them away.
PREFIX ?= /usr/local
DESTDIR ?=

# It builds first only when nothing was built yet, so `sudo make install`
# after `make build` writes nothing into the build folder but the list of
# installed files.
install:
	@[ -f $(BUILD)/CMakeCache.txt ] || $(MAKE) build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt >$(BUILD)/installed_files.txt
	@echo "Installed below $(DESTDIR)$(PREFIX)"

# (cmake --install rewrites install_manifest.txt, without DESTDIR, on every
# install, the tests' too: the list of the last `make install` is kept apart,
# with DESTDIR.)
uninstall:
	@if [ -f $(BUILD)/installed_files.txt ]; then \
	  xargs -d '\n' rm -f < $(BUILD)/installed_files.txt; \
	  grep -E '/(orbelle/[^/]*|doc/orbelle/[^/]*)$$' $(BUILD)/installed_files.txt | xargs -d '\n' -r -n1 dirname | \
	    sort -u | xargs -d '\n' -r rmdir --ignore-fail-on-non-empty; \
	  echo "Removed the files listed in $(BUILD)/installed_files.txt"; \
	  rm -f $(BUILD)/installed_files.txt; \
	else echo "nothing installed from $(BUILD)"; fi

# The Debian package, in $(BUILD)/: orbelle_VERSION_ARCH.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# Every fuzz target at once for FUZZ_SECONDS each (clang, sanitizers); prints
# the executions and coverage of each. A finding (crash, leak, timeout, input
# over the memory limit) ends it with status 1 and leaves its input in
# $(BUILD)/fuzz-build/crashes; a target that failed to run, with status 2.
FUZZ_SECONDS ?= 60

fuzz: deps
	fuzz/run-brief $(BUILD)/fuzz-build $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)

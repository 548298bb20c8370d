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
  python3 util-linux \
  help2man dpkg-dev lintian appstream desktop-file-utils

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build run test bench fuzz install uninstall package clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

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
# the executions and coverage of each. A finding fails the run and leaves
# its input in $(BUILD)/fuzz-build/crashes.
FUZZ_SECONDS ?= 60

fuzz: deps
	fuzz/run-brief $(BUILD)/fuzz-build $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)

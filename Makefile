# SPDX-License-Identifier: BSD-2-Clause
# The two commands of the README: `make run` builds and starts the reader,
# `make test` installs what the tests need, builds them under the sanitizers and runs them.
BUILD      ?= build
PREFIX     ?= /usr/local
TEST_BUILD ?= build-test
# The inner loop (make check): a plain Debug build of its own, no sanitizers, no apt, no browser.
CHECK_BUILD ?= build-check
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# The VGA picture (the rasteriser, quorv-shot): FreeType and the IBM fonts at build time (the
# 8x16 from fonts-pc, the 8x8 from vgabios's ROM image, the Amiga's Topaz from fonts-amiga),
# libpng and giflib for the pictures.  Without them the rest still builds (without fonts-amiga,
# art naming an Amiga font is drawn with IBM VGA).
PICTURE_DEBS := libfreetype-dev fonts-pc vgabios fonts-amiga libpng-dev libgif-dev console-setup-linux zlib1g-dev
# The window: SDL2 beside the picture's libraries.  Its tests run on Xvfb, type with xdotool,
# take the screen with ImageMagick, and need a window manager (evilwm) for full screen; the
# desktop entry and the AppStream description are validated.
WINDOW_DEBS := libsdl2-dev libfreetype-dev fonts-pc vgabios libpng-dev
WINDOW_TEST_DEBS := xvfb xauth xdotool imagemagick evilwm libx11-dev desktop-file-utils appstream
# libarchive: packs in archives (quorv ARCHIVE); optional, the reader builds without it.
TEST_DEBS  := libgtest-dev libgmock-dev libvterm-dev ansilove cmake g++ make clang-format-14 libarchive-dev $(PICTURE_DEBS) \
              $(WINDOW_DEBS) $(WINDOW_TEST_DEBS)
# sshd, for its reading of docs/sshd-quorv.conf (sshd -t, sshd -T): installed without its
# service ever starting (tests/docs).
TEST_QUIET_DEBS := openssh-server
# Benchmarks: their own build, two jobs at most (the machine is shared), and DOSBox to compare
# with where it can be installed.
BENCH_BUILD ?= build-bench
BENCH_JOBS  ?= 2
BENCH_DEBS  := libbenchmark-dev libgtest-dev cmake g++ make python3 time $(PICTURE_DEBS) \
               $(WINDOW_DEBS) xvfb xauth libx11-dev libxdamage-dev libxtst-dev ansilove imagemagick
BENCH_EXTRA := dosbox

# Fuzzing: clang's libFuzzer under ASan and UBSan, one harness per parser (fuzz/), in its own
# build.  Each harness runs FUZZ_SECONDS on the committed corpus, fuzz/corpus/NAME (read, never
# written), and its working corpus, FUZZ_BUILD/corpus/NAME, which keeps the new inputs it finds
# for review from one run to the next, with its dictionary of keywords, fuzz/NAME.dict, where
# its input has them; an input that fails is saved in FUZZ_BUILD/found/NAME/ and make fuzz
# fails.  `make fuzz-merge` adds to the committed corpus the fewest, smallest
# working inputs that reach code it does not (fuzz/merge.sh).  One harness at a time: the
# machine is shared.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZERS      ?= $(patsubst fuzz/%_fuzzer.cpp,%,$(wildcard fuzz/*_fuzzer.cpp))
FUZZ_DEBS    := clang-14 libfuzzer-14-dev cmake make

# The browser build: emscripten (Debian's, offline with its own cache) and a native build
# ($(WEB_NATIVE)) for the font table, the built-in screens and the data file; the static
# site lands in $(WEB_BUILD)/site.  A Node.js from elsewhere than Debian finds emscripten's
# JavaScript modules only through NODE_PATH.
WEB_BUILD  ?= build-web
WEB_NATIVE ?= $(BUILD)
WEB_DEBS   := emscripten brotli zopfli $(PICTURE_DEBS)
# The browser tests: Debian's Chromium, driven by puppeteer-core (tests/web/package.json).
WEB_TEST_DEBS := chromium
WEB_JOBS   ?= 2

# The version's one home (VERSION): the program, the man pages, the packages and the site's
# archive are named from it.
QUORV_VERSION := $(shell cat VERSION)
# The site as one archive, a folder quorv/ to unpack under a web server's root.
SITE_ARCHIVE := $(WEB_BUILD)/quorv-site-$(QUORV_VERSION).tar.gz

# Debian packages (debian/), built by dpkg-buildpackage on a copy of the tree in $(DEB_BUILD),
# where its results land (it writes them beside the tree it builds), then checked by lintian:
# the source package (quorv_VERSION.dsc, its debian/copyright among the rest) and the three
# binary packages, all named by the .changes.
# The build dependencies are those of debian/control, installed as make test installs its
# packages; debhelper-compat is debhelper's.
DEB_BUILD  ?= build-deb
DEB_TOOLS  := dpkg-dev debhelper fakeroot lintian appstream binutils xvfb xauth
DEB_UNMET   = dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p' | sed 's/([^)]*)//g; s/debhelper-compat//g'
DEB_SOURCE  = $(DEB_BUILD)/quorv-$(QUORV_VERSION)

.PHONY: all help check run run-window window-deps test build test-deps clean install format bench bench-deps bench-smoke \
	gallery picture-deps web web-deps web-test web-test-deps fuzz fuzz-deps fuzz-build fuzz-merge \
	site site-test deb deb-deps deb-test

all: build ## the same as make build

# Each target with its line: the text after `##` on the target's own line.
help: ## this list
	@sed -n 's/^\([a-z-]*\):[^#]*## \(.*\)/\1\t\2/p' $(MAKEFILE_LIST) | expand -t 16

build: ## the reader and its tools, Release, in $(BUILD)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORV_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The reader looks for quorv.dat in the current directory; the build leaves one beside the binary.
run: build ## build, then start the reader in this terminal
	cd $(BUILD) && ./quorv

# The reader in a window of its own (installs SDL2 and the picture's libraries if missing).
window-deps: ## install SDL2 and the picture's libraries if missing
	$(call install_missing,$(WINDOW_DEBS))

run-window: window-deps build ## build, then start the reader in a window of its own
	cd $(BUILD) && ./quorv --display window

# The inner loop: builds what changed and runs the fast tests, leaving out those labelled slow
# (the reader driven in a pseudo-terminal and in a window in real time); `make test` runs all.
# Installs nothing: the first `make test` (or test-deps) brings the libraries.
check: ## build in $(CHECK_BUILD) (Debug, no sanitizers) and run the fast tests
	cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORV_SANITIZE=OFF -DQUORV_TESTS=ON >/dev/null
	cmake --build $(CHECK_BUILD) -j $(JOBS)
	cd $(CHECK_BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

# Installs those of the Debian packages $(1) that are missing.
define install_missing
	@missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
		echo "installing:$$missing"; \
		apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi
endef

# Installs those of the Debian packages $(1) that are missing, their services never started:
# a policy-rc.d that forbids it while they are installed (unless the host has one of its
# own), and the services disabled after.
define install_missing_quietly
	@missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
		echo "installing, no service started:$$missing"; \
		own=""; [ -e /usr/sbin/policy-rc.d ] || { printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d; \
			chmod 755 /usr/sbin/policy-rc.d; own=1; }; \
		apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; status=$$?; \
		[ -z "$$own" ] || rm -f /usr/sbin/policy-rc.d; \
		if command -v systemctl >/dev/null 2>&1; then systemctl disable --quiet ssh.service ssh.socket 2>/dev/null; fi; \
		exit $$status; \
	fi
endef

test-deps: ## install what the tests need (apt-get)
	$(call install_missing,$(TEST_DEBS))
	$(call install_missing_quietly,$(TEST_QUIET_DEBS))

test: test-deps ## everything: apt, the sanitizer build in $(TEST_BUILD), every test, the page in Chromium
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORV_SANITIZE=ON -DQUORV_TESTS=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test WEB_NATIVE=$(TEST_BUILD)

# The page in Debian's Chromium (tests/web): the site built with the test build's font table,
# screens and data file, held against that build's headless reader and quorv-shot.  npm
# installs the pinned test tools (puppeteer-core, which brings no browser of its own).
web-test-deps: web-deps ## install Chromium and the pinned browser-test tools
	$(call install_missing,$(WEB_TEST_DEBS))
	@command -v npm >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm; }
	@[ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] || \
		(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

web-test: web-test-deps web ## the page in headless Chromium against the native reader
	cmake --build $(WEB_NATIVE) -j $(WEB_JOBS) --target quorv quorv_shot placeholder_dat
	QUORV_WEB_SITE=$(abspath $(WEB_BUILD))/site QUORV_NATIVE_BUILD=$(abspath $(WEB_NATIVE)) \
		node --test tests/web/web_test.mjs

# The static site as one archive, with the compressed copies make web leaves beside each file.
# DATA=FILE makes the site of another data file, an issue of one's own (quorv-pack --issue).
site: web ## the static site as one archive (DATA=FILE for an issue of one's own)
	tar --sort=name --owner=0 --group=0 --numeric-owner --mode=u+w,go-w,a+rX \
		--transform 's,^site,quorv,' -C $(WEB_BUILD) -cf - site | gzip -9n > $(SITE_ARCHIVE)
	@echo "the site is $(SITE_ARCHIVE): unpack it under a web server's root (it makes quorv/)"

# The archive unpacked under a plain static server, and the road through the reader in Chromium.
site-test: web-test-deps site ## the site's archive unpacked, served and read in Chromium
	cmake --build $(WEB_NATIVE) -j $(WEB_JOBS) --target quorv quorv_shot placeholder_dat
	rm -rf $(WEB_BUILD)/unpacked && mkdir -p $(WEB_BUILD)/unpacked
	tar -xzf $(SITE_ARCHIVE) -C $(WEB_BUILD)/unpacked
	QUORV_WEB_SITE=$(abspath $(WEB_BUILD))/unpacked/quorv QUORV_NATIVE_BUILD=$(abspath $(WEB_NATIVE)) \
		node --test --test-name-pattern='a road' tests/web/web_test.mjs

deb-deps: ## install the Debian packaging tools and build dependencies
	$(call install_missing,$(DEB_TOOLS))
	$(call install_missing,$$($(DEB_UNMET)))

# The packages from the tree as it is, committed or not (what git ignores is left out).
deb: deb-deps ## the Debian packages, checked by lintian, in $(DEB_BUILD)
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_SOURCE)
	git ls-files -z --cached --others --exclude-standard | \
		tar --null --ignore-failed-read -T - -cf - | tar -xf - -C $(DEB_SOURCE)
	cd $(DEB_SOURCE) && DEB_BUILD_OPTIONS="noddebs parallel=$(JOBS)" dpkg-buildpackage -us -uc
	lintian --display-info --fail-on error,warning $(DEB_BUILD)/quorv_$(QUORV_VERSION)_*.changes
	@ls -l $(DEB_BUILD)/*.deb

# What can go wrong in the packages: their split, their dependencies, and the reader run from
# them (tests/release/deb_test.sh).
deb-test: deb ## the Debian packages installed and the reader run from them
	sh tests/release/deb_test.sh $(DEB_BUILD) $(QUORV_VERSION)

# The pictures of docs/gallery and the README's animations, made again from the reader's own
# runs: tools/gallery holds the key scripts, quorv-shot draws the frames.
picture-deps: ## install FreeType, the VGA fonts, libpng and giflib if missing
	$(call install_missing,$(PICTURE_DEBS))

gallery: picture-deps build ## draw docs/gallery and the README's animations again
	sh tools/gallery/make_gallery.sh $(BUILD) docs/gallery

web-deps: ## install emscripten and the site's compressors
	$(call install_missing,$(WEB_DEBS))
	@command -v node >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs; }

web: web-deps ## the browser build, the static site in $(WEB_BUILD)/site
	@[ -f $(WEB_NATIVE)/CMakeCache.txt ] || \
		cmake -S . -B $(WEB_NATIVE) -DCMAKE_BUILD_TYPE=Release -DQUORV_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(WEB_NATIVE) -j $(WEB_JOBS) --target quorv_font_table quorv_screens quorv_dat quorv_make_icon \
		quorv_embed_issue
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORV_TESTS=OFF \
		-DQUORV_FONT_TABLE=$(abspath $(WEB_NATIVE))/generated/vga_fonts.cpp \
		-DQUORV_SCREENS_DATA=$(abspath $(WEB_NATIVE))/generated/screens_data.cpp \
		-DQUORV_DATA_FILE=$(if $(DATA),$(abspath $(DATA)),$(abspath $(WEB_NATIVE))/quorv.dat) \
		-DQUORV_MAKE_ICON=$(abspath $(WEB_NATIVE))/tools/quorv-make-icon \
		-DQUORV_EMBED_ISSUE=$(abspath $(WEB_NATIVE))/tools/quorv-embed-issue >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(WEB_JOBS)
	@echo "the site is in $(WEB_BUILD)/site"

# The C++ sources as .clang-format describes them (Debian's clang-format 14); make test checks
# that the tree follows it.
FORMAT_FILES = $(shell find app articles bench common effects formats fuzz issue menu packs platform tests tools \
	\( -path fuzz/corpus -o -path tests/web/node_modules \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)

format: ## lay out the C++ sources as .clang-format says
	@command -v clang-format-14 >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang-format-14; }
	clang-format-14 -i $(FORMAT_FILES)

# The prefix is compiled in (where the data file is found), so the build follows PREFIX.
install: build ## build, then install under $(PREFIX)
	cmake --install $(BUILD)

# `make bench` prints the table of figures (about 14 minutes); `make bench QUICK=1` or
# `make bench-smoke` runs everything once and briefly, with no thresholds, for CI.
bench-deps: ## install what the benchmarks need
	$(call install_missing,$(BENCH_DEBS))
	@for p in $(BENCH_EXTRA); do dpkg -s $$p >/dev/null 2>&1 || { \
		echo "installing $$p (for comparison; skipped if it cannot be installed)"; \
		DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$p >/dev/null 2>&1 || \
		{ apt-get update -qq >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$p >/dev/null 2>&1; } || \
		echo "$$p could not be installed: its comparison will be skipped"; }; done

bench: bench-deps ## the table of figures (about 14 minutes; QUICK=1 for a short run)
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORV_TESTS=OFF -DQUORV_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(BENCH_JOBS)
	$(MAKE) web-test-deps web WEB_NATIVE=$(BENCH_BUILD)
	python3 bench/run_bench.py --build $(BENCH_BUILD) --web $(WEB_BUILD)/site $(if $(QUICK),--quick)
	python3 bench/art_bench.py --build $(BENCH_BUILD) --report $(BENCH_BUILD)/bench-report.md $(if $(QUICK),--quick)
	python3 bench/pieces_bench.py --build $(BENCH_BUILD) $(if $(QUICK),--quick)

bench-smoke: ## every benchmark once and briefly, no thresholds
	$(MAKE) bench QUICK=1

fuzz-deps: ## install clang and libFuzzer
	$(call install_missing,$(FUZZ_DEBS))

fuzz-build: fuzz-deps ## the fuzz harnesses in $(FUZZ_BUILD)
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUORV_FUZZ=ON -DQUORV_TESTS=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz: fuzz-build ## each harness for FUZZ_SECONDS on its corpus
	@failed=""; for f in $(FUZZERS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/found/$$f; \
		log=$(FUZZ_BUILD)/fuzz-$$f.log; \
		dict=""; [ -f fuzz/$$f.dict ] && dict="-dict=fuzz/$$f.dict"; \
		$(FUZZ_BUILD)/fuzz/fuzz-$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 $$dict \
			-artifact_prefix=$(FUZZ_BUILD)/found/$$f/ $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f >$$log 2>&1; \
		status=$$?; \
		runs=$$(sed -n 's/^stat::number_of_executed_units: *//p' $$log | tail -1); \
		if [ $$status -eq 0 ]; then \
			echo "fuzz-$$f: $${runs:-?} runs in $(FUZZ_SECONDS) s, nothing found"; \
		else \
			failed="$$failed $$f"; \
			echo "fuzz-$$f: FAILED after $${runs:-?} runs (log: $$log)"; \
			grep -E "^(==[0-9]+==ERROR|SUMMARY|.*check failed|artifact_prefix|Test unit written)" $$log | head -8; \
		fi; \
	done; \
	if [ -n "$$failed" ]; then \
		echo "failed:$$failed; copy each input from $(FUZZ_BUILD)/found/NAME/ into fuzz/corpus/NAME/ and fix it"; \
		exit 1; \
	fi

fuzz-merge: fuzz-build ## add the new inputs that reach new code to the committed corpus
	@for f in $(FUZZERS); do \
		fuzz/merge.sh $(FUZZ_BUILD)/fuzz/fuzz-$$f $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f; \
	done

clean: ## remove every build folder
	rm -rf $(BUILD) $(TEST_BUILD) $(CHECK_BUILD) $(BENCH_BUILD) $(WEB_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)

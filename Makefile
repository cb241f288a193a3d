# Thin wrapper over CMake. `make run` plays the demo, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps player-deps build werror run test windows windows-test pack-web check format format-check fuzz fuzz-corpus release release-test release-video capture contact-sheet look-report bench web serve-web bench-web audit-web clean

deps:
	@scripts/install-deps

player-deps:
	@scripts/install-deps --player

# `make run` configures a new tree without the tests (their packages may not be installed);
# `make build` and `make test` turn them on in the same tree.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps
	@grep -qs '^ZORVEX_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DZORVEX_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The project's own checks (make test, make check, CI) treat every warning as an error; a build
# of one's own only shows them. Once set, the build tree keeps it.
werror: deps
	@grep -qs '^ZORVEX_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DZORVEX_TESTS=ON >/dev/null
	@cmake -S . -B $(BUILD) -DZORVEX_WERROR=ON >/dev/null

# The player's command: the program and its data only.
run: player-deps
	@test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DZORVEX_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target zorvex
	$(BUILD)/bin/zorvex $(ARGS)

# The layout check comes first; the browser tests (tests/web) run against the site that
# `make web` assembles; the Windows build's tests run under Wine when MinGW-w64 is installed
# (make deps installs it).
test: format-check werror build web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if command -v $(MINGW_CXX) >/dev/null; then $(MAKE) --no-print-directory windows-test; \
	else echo "No $(MINGW_CXX): the Windows build's tests are skipped."; fi

# Address, undefined-behaviour and leak sanitizers over the unit tests and a whole-show capture,
# in their own build tree. Fails on any report.
CHECK_BUILD ?= build-check
check: deps
	cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORVEX_SANITIZE=ON -DZORVEX_WERROR=ON
	cmake --build $(CHECK_BUILD) -j $(JOBS)
	scripts/check $(CHECK_BUILD)

# The style of .clang-format: `make format` applies it to the sources and tests, `make format-check`
# fails on any line it would change and names it.
FORMAT_FILES = $(shell find Common core platform scenes demo app tools tests \
	\( -path tests/fuzz/corpus -o -name node_modules \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)

format: deps
	@clang-format -i $(FORMAT_FILES)

format-check: deps
	@clang-format --dry-run -Werror $(FORMAT_FILES)

# Every fuzz target for FUZZ_SECONDS each (FUZZ_TARGETS to pick some; FUZZ_RUNS=N stops each
# after N executions instead, FUZZ_MAX_LEN caps the input size), one after the other;
# prints executions and coverage per target. `make fuzz-corpus` folds what they found into the
# minimised seeds under tests/fuzz/corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
FUZZ_RUNS ?=
FUZZ_MAX_LEN ?=
$(FUZZ_BUILD)/CMakeCache.txt: | deps
	cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEX_ROOT=$(CURDIR)

fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_MAX_LEN=$(FUZZ_MAX_LEN) scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-corpus: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/fuzz-corpus $(FUZZ_BUILD) $(FUZZ_TARGETS)

# The whole show as a video: 1920 x 1080, 60 frames per second, with the soundtrack. All three
# display options are given, so that a Config.dat in this folder does not change the size.
capture: build
	$(BUILD)/bin/zorvex --ResX=1920 --ResY=1080 --RefreshRate=60 --Capture=$(CURDIR)/zorvex.mp4 --CaptureRate=60

# The README's picture of the soundtrack: its spectrogram over the whole show, frequency on a
# log scale.
.PHONY: spectrogram
spectrogram: build
	ffmpeg -v error -y -i "$(BUILD)/bin/Data/DP by Dorv.ogg" -frames:v 1 -q:v 3 \
		-lavfi showspectrumpic=s=1400x500:legend=1:scale=log:fscale=log:drange=90 docs/soundtrack-spectrogram.jpg

# The looks in figures: per section of the show, luma, spread, saturation, colourfulness and the
# near-black and near-white shares from a 1280 x 720 capture at 60 fps (two frames a second
# measured), and how the climax's glow follows the beat (scripts/look-report --help).
look-report: build
	scripts/look-report --program $(BUILD)/bin/zorvex $(ARGS)

# Speed: the whole show against its floor at two sizes, then at 1280 x 720 the time of each stage
# apart, then the Google benchmarks of the chain and the scenes' CPU work. Each of the show's runs
# is made BENCH_RUNS times (figures in $(BUILD)/bench-*-runN.json), and the median of each figure
# goes to $(BUILD)/bench-*.json with a table of its own: one run on a shared machine can be far
# from the next.
BENCH_RUNS ?= 3
# $(call bench-runs,NAME,OPTION,WIDTH,HEIGHT)
define bench-runs
	@set -e; runs=; for i in $$(seq $(BENCH_RUNS)); do \
		out=$(CURDIR)/$(BUILD)/bench-$(1)-run$$i.json; \
		echo "== $(2) at $(3) x $(4), run $$i of $(BENCH_RUNS)"; \
		$(BUILD)/bin/zorvex $(2)=$$out --ResX=$(3) --ResY=$(4); runs="$$runs $$out"; \
	done; echo "== $(2) at $(3) x $(4)"; node scripts/bench-median.mjs $(CURDIR)/$(BUILD)/bench-$(1).json $$runs
endef

bench: build
	$(call bench-runs,1280x720,--Benchmark,1280,720)
	$(call bench-runs,1920x1080,--Benchmark,1920,1080)
	$(call bench-runs,stages-1280x720,--BenchmarkStages,1280,720)
	for b in $(BUILD)/tests/bench/*Bench; do echo "== $$b"; $$b || exit 1; done

# The README's picture: one frame from each section of the show.
contact-sheet: build
	scripts/contact-sheet $(BUILD)/bin/zorvex docs/contact-sheet.jpg

# --- the browser build: the same program as WebAssembly, served as a static site.
# The data generators stay native: the site packs the native build's Data/ as one data package
# (packaging/site). Every file but index.html gets a content hash in its name, and every file of
# 1 KiB or more a .br and a .gz beside it, for servers that send them as they are (web/serve.mjs
# does).
WEB_BUILD ?= build-web
SITE = $(WEB_BUILD)/site
# Debian's emscripten needs Debian's node modules (acorn), which another node on PATH lacks.
EMENV = NODE_PATH=/usr/share/nodejs

$(WEB_BUILD)/CMakeCache.txt: | deps
	$(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release

# The site is packed again only when one of its files or the native Data/ is newer than the last
# packing: packing and compressing take a minute or two.
SITE_STAMP = $(WEB_BUILD)/site.stamp
SITE_INPUTS = packaging/site web/index.html web/fit-size.js web/page.js web/fingerprint.mjs web/compress.mjs \
	$(WEB_BUILD)/bin/zorvex.js $(WEB_BUILD)/bin/zorvex.wasm $(BUILD)/bin/Data

web: build $(WEB_BUILD)/CMakeCache.txt
	$(EMENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@if [ -f $(SITE_STAMP) ] && [ -d $(SITE) ] && \
		[ -z "$$(find $(SITE_INPUTS) -newer $(SITE_STAMP) -print -quit)" ]; then \
		echo "The site in $(SITE) is up to date."; \
	else \
		$(MAKE) --no-print-directory pack-web; \
	fi

pack-web:
	packaging/site $(BUILD) $(WEB_BUILD)

serve-web:
	@test -f $(SITE)/index.html || { echo "No site in $(SITE): run make web first." >&2; exit 1; }
	node web/serve.mjs $(SITE) 8000

# Site size, Play to first frame and frames per second: headless chromium next to the desktop program.
bench-web: web
	ZORVEX_WEB_SITE=$(CURDIR)/$(SITE) ZORVEX_NATIVE=$(CURDIR)/$(BUILD)/bin/zorvex node tests/web/bench.mjs

# Lighthouse on the start page of the site already built, with the mobile and the desktop settings:
# category scores and page-load metrics, the full reports in $(WEB_BUILD)/audit. Lighthouse has
# its own pinned packages (tests/audit), installed here on first use, not by make deps.
AUDIT_LOCK = tests/audit/package-lock.json
AUDIT_STAMP = tests/audit/node_modules/.installed-lock
audit-web:
	@test -f $(SITE)/index.html || { echo "No site in $(SITE): run make web first." >&2; exit 1; }
	@cmp -s $(AUDIT_LOCK) $(AUDIT_STAMP) 2>/dev/null || { \
		npm ci --prefix tests/audit --no-audit --no-fund --loglevel=error && cp $(AUDIT_LOCK) $(AUDIT_STAMP); }
	CHROME_PATH=/usr/bin/chromium node tests/audit/audit.mjs $(SITE) $(WEB_BUILD)/audit

# --- the Windows build: zorvex.exe cross-compiled with MinGW-w64, its libraries built from Debian's
# source packages into a cached prefix (scripts/build-windows-deps), the native build's Data/.
WINDOWS_BUILD ?= build-windows
MINGW_CXX = x86_64-w64-mingw32-g++-posix
WINDOWS_ZIP = dist/zorvex-windows-x64.zip

# CMake keeps what pkg-config found: a new prefix (other sources, another script) configures anew.
# The native build's optimisation, without the debugging symbols the executable would not keep.
windows: build
	@prefix=$$(scripts/build-windows-deps) && mkdir -p $(WINDOWS_BUILD) && \
	if [ "$$(cat $(WINDOWS_BUILD)/deps-prefix 2>/dev/null)" != "$$prefix" ]; then \
		rm -f $(WINDOWS_BUILD)/CMakeCache.txt && echo "$$prefix" >$(WINDOWS_BUILD)/deps-prefix; fi && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/scripts/mingw-w64-x86_64.cmake \
		-DZORVEX_WINDOWS_DEPS=$$prefix -DZORVEX_NATIVE_DATA=$(CURDIR)/$(BUILD)/bin/Data \
		-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
		>/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cmake --build $(WINDOWS_BUILD) --target windows_zip
	@echo "$(WINDOWS_ZIP): $$(du -h $(WINDOWS_ZIP) | cut -f1)"

# Under Wine and Xvfb: the unit tests that differ on Windows, and zorvex.exe against the native program.
windows-test: windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure

# --- releases: dist/ gets the Linux archive, the Debian package, the Windows zip and the site's
# zip of one version, with SHA256SUMS (packaging/release, one script of packaging/ for each file);
# `make release-video` adds the show as a 1080p60 video (packaging/video); `make release-test`
# tries each where its users are (tests/release/release-test).
release: deps windows web
	JOBS=$(JOBS) packaging/release

release-test: release
	JOBS=$(JOBS) tests/release/release-test

release-video: release
	JOBS=$(JOBS) packaging/video

clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(WINDOWS_BUILD) build-release build-deb dist

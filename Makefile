# Thin wrapper over CMake. `make run` plays the demo, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run test check fuzz fuzz-corpus capture contact-sheet clean

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/zorvex $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Address, undefined-behaviour and leak sanitizers over the unit tests and a whole-show capture,
# in their own build tree. Fails on any report.
CHECK_BUILD ?= build-check
check: deps
	cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZORVEX_SANITIZE=ON
	cmake --build $(CHECK_BUILD) -j $(JOBS)
	scripts/check $(CHECK_BUILD)

# Every fuzz target for FUZZ_SECONDS each (FUZZ_TARGETS to pick some), one after the other;
# prints executions and coverage per target. `make fuzz-corpus` folds what they found into the
# minimised seeds under tests/fuzz/corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?=
$(FUZZ_BUILD)/CMakeCache.txt: | deps
	cmake -S tests/fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEX_ROOT=$(CURDIR)

fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-corpus: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/fuzz-corpus $(FUZZ_BUILD) $(FUZZ_TARGETS)

# The whole show as a video: 1920 x 1080, 60 frames per second, with the soundtrack.
capture: build
	$(BUILD)/bin/zorvex --ResX=1920 --ResY=1080 --Capture=$(CURDIR)/zorvex.mp4 --CaptureRate=60

# The README's picture: one frame from each section of the show.
contact-sheet: build
	scripts/contact-sheet $(BUILD)/bin/zorvex docs/contact-sheet.jpg

clean:
	rm -rf $(BUILD)

# Thin wrapper over CMake. `make run` plays the demo, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run test capture contact-sheet bench clean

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

# The whole show as a video: 1920 x 1080, 60 frames per second, with the soundtrack.
capture: build
	$(BUILD)/bin/zorvex --ResX=1920 --ResY=1080 --Capture=$(CURDIR)/zorvex.mp4 --CaptureRate=60

# Speed: the whole show against its floor at two sizes (figures also in $(BUILD)/bench-*.json),
# then the Google benchmarks of the chain and the scenes' CPU work.
bench: build
	$(BUILD)/bin/zorvex --Benchmark=$(CURDIR)/$(BUILD)/bench-1280x720.json --ResX=1280 --ResY=720
	$(BUILD)/bin/zorvex --Benchmark=$(CURDIR)/$(BUILD)/bench-1920x1080.json --ResX=1920 --ResY=1080
	for b in $(BUILD)/tests/bench/*Bench; do echo "== $$b"; $$b || exit 1; done

# The README's picture: one frame from each section of the show.
contact-sheet: build
	scripts/contact-sheet $(BUILD)/bin/zorvex docs/contact-sheet.jpg

clean:
	rm -rf $(BUILD)

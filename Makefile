# Thin wrapper over CMake. `make run` plays the demo, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run test capture contact-sheet clean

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

# The README's picture: one frame from each section of the show.
contact-sheet: build
	scripts/contact-sheet $(BUILD)/bin/zorvex docs/contact-sheet.jpg

clean:
	rm -rf $(BUILD)

# The two everyday commands: `make run` starts Kolibra, `make test` builds and runs every test.
# Both install missing Debian packages first and build out of tree in build/, incrementally.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: run test build bench deps clean

deps:
	@tools/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "Kolibra needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set."; exit 1; fi
	$(BUILD_DIR)/app/Kolibra

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Start-up under a private Xvfb, click latency and the number core; prints one table.
bench: build
	bench/run-bench.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)

# The two everyday commands: `make run` starts Kolibra, `make test` builds and runs every test.
# Both install missing Debian packages first and build out of tree in build/, incrementally.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: run test build bench package screenshots deps clean

deps:
	@tools/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Checks for a display before anything else, and builds only the program itself.
run: deps $(BUILD_DIR)/CMakeCache.txt
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "Kolibra needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set."; exit 1; fi
	cmake --build $(BUILD_DIR) -j $(JOBS) --target Kolibra
	$(BUILD_DIR)/app/Kolibra

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Start-up under a private Xvfb, click latency and the number core; prints one table.
bench: build
	bench/run-bench.sh $(BUILD_DIR)

# The Debian package, from a tree of its own: Release, without -Werror (a packager's newer compiler
# may warn where ours does not), without tests and benches.
PACKAGE_DIR ?= $(BUILD_DIR)-package
package: deps
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DKOLIBRA_WERROR=OFF -DBUILD_TESTING=OFF -DKOLIBRA_BENCH=OFF
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack
	@echo "Install it with: sudo apt-get install ./$(PACKAGE_DIR)/kolibra_*.deb"

# Each page and the rejection message, from the real executable under Xvfb, into docs/screenshots/.
screenshots: build
	cmake --build $(BUILD_DIR) --target screenshots

clean:
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR)

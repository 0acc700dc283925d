# The two everyday commands: `make run` starts Kolibra, `make test` builds and runs every test.
# Both install missing Debian packages first and build out of tree in build/, incrementally.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitizers fuzz build bench package screenshots deps clean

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

# Every test, then the whole suite again under the sanitizers, then each fuzz target for 20 seconds.
test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitizers
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20

# AddressSanitizer and UndefinedBehaviorSanitizer in a tree of their own, stopping at the first
# report. Only leaks of system libraries under Qt are suppressed (tests/sanitizers/lsan.supp).
# The packaging tests are left out: they check the package's files, and the package is built
# from the Release tree.
ASAN_DIR ?= $(BUILD_DIR)-asan
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
$(ASAN_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLIBRA_BENCH=OFF "-DCMAKE_CXX_FLAGS=$(SANITIZE)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE)" "-DCMAKE_SHARED_LINKER_FLAGS=$(SANITIZE)"

test-sanitizers: deps $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS) -LE packaging

# libFuzzer targets for the number entry and the display, built with clang in a tree of their own;
# each runs FUZZ_SECONDS (both at once) from the seed corpus in tests/fuzz/corpus/.
FUZZ_DIR ?= $(BUILD_DIR)-fuzz
FUZZ_SECONDS ?= 600
$(FUZZ_DIR)/CMakeCache.txt: | deps
	cmake -S tests/fuzz -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++

fuzz: deps $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(FUZZ_DIR) --output-on-failure -j 2 --timeout $$(( $(FUZZ_SECONDS) + 300 ))
	@for log in $(FUZZ_DIR)/runs/*/log; do \
	  echo "$$(basename $$(dirname $$log)): $$(sed -n 's/^stat::number_of_executed_units: *//p' $$log) executions"; done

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
	rm -rf $(BUILD_DIR) $(PACKAGE_DIR) $(ASAN_DIR) $(FUZZ_DIR)

# The two everyday commands: `make run` starts Kolibra, `make test` builds and runs every test.
# Both install missing Debian packages first and build out of tree, incrementally; every tree is a
# preset of CMakePresets.json (release in build/, asan in build-asan/, fuzz in build-fuzz/,
# package in build-package/, arm64 in build-arm64/, windows in build-windows/).
JOBS ?= $(shell nproc)
# Each target installs the packages of the purposes it serves (tools/debian-packages/PURPOSE.txt);
# `make deps` installs them all. The cross builds' packages have a set-up step of their own.
DEPS := tools/install-deps.sh
CROSS_DEPS := tools/install-cross-deps.sh

.PHONY: run test test-sanitizers test-arm64 test-windows package-windows test-package-windows fuzz build bench package screenshots deps clean

deps:
	@$(DEPS)
	@$(CROSS_DEPS)

# build/ holds the program with its tests and benches. A first `make run` configures it without
# them, as it installs none of their libraries; `make build` turns them on.
build:
	@$(DEPS) build test bench
	@grep -qx 'BUILD_TESTING:BOOL=ON' build/CMakeCache.txt 2>/dev/null && grep -qx 'KOLIBRA_BENCH:BOOL=ON' build/CMakeCache.txt || \
	  cmake --preset release -DBUILD_TESTING:BOOL=ON -DKOLIBRA_BENCH:BOOL=ON
	cmake --build --preset release -j $(JOBS)

# Checks for a display before anything else, and builds only the program itself.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "Kolibra needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set."; exit 1; fi
	@$(DEPS) build
	@[ -f build/CMakeCache.txt ] || cmake --preset release -DBUILD_TESTING:BOOL=OFF -DKOLIBRA_BENCH:BOOL=OFF
	cmake --build --preset release -j $(JOBS) --target Kolibra
	build/app/Kolibra

# Every test, then the whole suite again under the sanitizers, then each fuzz target for 20 seconds,
# then the arm64 and Windows builds with their tests.
test: build
	ctest --preset release -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitizers
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20
	$(MAKE) --no-print-directory test-arm64
	$(MAKE) --no-print-directory test-windows

# AddressSanitizer and UndefinedBehaviorSanitizer in a tree of their own, stopping at the first
# report. Only leaks of system libraries under Qt are suppressed (tests/sanitizers/lsan.supp).
# The packaging tests are left out: they check the package's files, and the package is built
# from the Release tree.
test-sanitizers:
	@$(DEPS) build test
	@[ -f build-asan/CMakeCache.txt ] || cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# libFuzzer targets for the number entry and the display, built with clang in a tree of their own;
# each runs FUZZ_SECONDS (both at once) from the seed corpus in tests/fuzz/corpus/.
FUZZ_SECONDS ?= 600
fuzz:
	@$(DEPS) fuzz
	@[ -f build-fuzz/CMakeCache.txt ] || cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target text_to_number_fuzzer display_fuzzer
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset fuzz -j 2 --timeout $$(( $(FUZZ_SECONDS) + 300 ))
	@for log in build-fuzz/tests/fuzz/runs/*/log; do \
	  echo "$$(basename $$(dirname $$log)): $$(sed -n 's/^stat::number_of_executed_units: *//p' $$log) executions"; done

# The whole program cross-built for arm64 Linux and its tests under qemu-aarch64, but for the
# X11 and packaging tests, which stay with the native tree; and the Qt-free core for Windows x64
# (MinGW-w64) with its tests under wine. Their compilers and libraries come from
# tools/install-cross-deps.sh, the build machine's CMake and Qt code generators from build.txt.
test-arm64:
	@$(DEPS) build
	@$(CROSS_DEPS)
	@[ -f build-arm64/CMakeCache.txt ] || cmake --preset arm64
	cmake --build --preset arm64 -j $(JOBS)
	ctest --preset arm64 -j $(JOBS)

test-windows:
	@$(DEPS) build
	@$(CROSS_DEPS)
	@[ -f build-windows/CMakeCache.txt ] || cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	WINEPREFIX=$(CURDIR)/build-windows/wine tools/run-under-wine.sh
	ctest --preset windows -j $(JOBS)

# What a Windows user gets: build-windows-gui/Kolibra-<version>-windows-x64.zip and
# Kolibra-<version>-windows-x64-setup.exe (tools/package-windows.sh), from the Windows GUI tree
# built against the cached Qt for Windows (tools/build-qt-windows.sh builds it once per machine).
# Their tests, under wine in fresh prefixes, are a CTest project of their own.
QT_WINDOWS = $(shell tools/build-qt-windows.sh --print-prefix)
package-windows:
	@$(DEPS) build
	@$(CROSS_DEPS)
	tools/build-qt-windows.sh -j $(JOBS)
	@[ -f build-windows-gui/CMakeCache.txt ] || cmake -S . -B build-windows-gui \
	  -DCMAKE_TOOLCHAIN_FILE=$(QT_WINDOWS)/lib/cmake/Qt6/qt.toolchain.cmake \
	  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/x86_64-w64-mingw32.cmake \
	  -DKOLIBRA_GUI=ON -DBUILD_TESTING=OFF -DKOLIBRA_BENCH=OFF
	cmake --build build-windows-gui -j $(JOBS) --target Kolibra
	tools/package-windows.sh "$(QT_WINDOWS)" build-windows-gui

test-package-windows: package-windows
	cmake -S tests/windows-package -B build-windows-gui/package-tests \
	  "-DQT_PREFIX=$(QT_WINDOWS)" -DKOLIBRA_WINDOWS_BUILD=$(CURDIR)/build-windows-gui
	ctest --test-dir build-windows-gui/package-tests -j $(JOBS) --output-on-failure

# Start-up under a private Xvfb, click latency and the number core; prints one table.
bench: build
	bench/run-bench.sh build

# The Debian package, from a tree of its own: Release, without -Werror (a packager's newer compiler
# may warn where ours does not), without tests and benches, with the flags Debian's packages get.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	@$(DEPS) build package
	cmake --preset package "-DCMAKE_CXX_FLAGS=$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$($(DEB_FLAGS) LDFLAGS)"
	cmake --build --preset package -j $(JOBS)
	cd build-package && cpack
	@echo "Install it with: sudo apt-get install ./build-package/kolibra_*.deb"

# Each page and the rejection message, from the real executable under Xvfb, into docs/screenshots/.
screenshots: build
	@$(DEPS) screenshots
	cmake --build --preset release --target screenshots

clean:
	rm -rf build build-debug build-asan build-fuzz build-package build-arm64 build-windows

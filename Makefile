# The two everyday commands: `make run` starts Kolibra, `make test` builds and runs every native
# test; `make check` is the fast tier of it, `make test-cross` adds the cross builds. Each installs missing Debian packages first and
# builds out of tree, incrementally; every tree is a preset of CMakePresets.json (release in
# build/, asan in build-asan/, fuzz in build-fuzz/, package in build-package/, arm64 in
# build-arm64/, windows in build-windows/, windows-gui in build-windows-gui/).
JOBS ?= $(shell nproc)
# Each target installs the packages of the purposes it serves (tools/debian-packages/PURPOSE.txt),
# through sudo when not root; `make deps` installs them all. Only the arm64 list adds a dpkg
# architecture, so only `make test-arm64` (and `make deps`) does.
DEPS := tools/install-deps.sh
# A workflow preset configures, builds and tests one tree (CMakePresets.json), with JOBS jobs.
WORKFLOW = CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) CTEST_PARALLEL_LEVEL=$(JOBS) cmake --workflow --preset

.PHONY: run check test test-release test-cross test-debian13 test-sanitizers test-arm64 test-windows qt-windows test-windows-gui package-windows test-package-windows fuzz lint build bench package screenshots deps clean

deps:
	@$(DEPS)

# Every target configures its tree before it builds, so that an edited preset reaches a tree
# that exists already (half a second to a second when nothing changed).
#
# build/ holds the program with its tests and benches. A first `make run` configures it without
# them, as it installs none of their libraries; `make build` turns them on, and installs what
# they and the unit tests need (`make test` the rest).
build:
	@$(DEPS) build unit bench
	cmake --preset release -DBUILD_TESTING:BOOL=ON -DKOLIBRA_BENCH:BOOL=ON
	cmake --build --preset release -j $(JOBS)

# Checks for a display before anything else, and builds only the program itself.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "Kolibra needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set."; exit 1; fi
	@$(DEPS) build
	cmake --preset release $$([ -f build/CMakeCache.txt ] || echo -DBUILD_TESTING:BOOL=OFF -DKOLIBRA_BENCH:BOOL=OFF)
	cmake --build --preset release -j $(JOBS) --target Kolibra
	build/app/Kolibra

# The loop while editing: builds build/ and runs, in a few seconds, every test there that needs no
# display, screen reader or package tooling (the labels below; the widget tests run on Qt's
# offscreen platform). `make test` runs them all.
CHECK_SKIPS := x11|wayland|screen-reader|packaging
check: build
	ctest --preset release -j $(JOBS) -LE '$(CHECK_SKIPS)'

# Every native test (the packaging tests build the package too, with JOBS jobs), then clang-tidy,
# then the whole suite again under the sanitizers, then each fuzz target for 20 seconds. Native
# packages only. `make test-release` is the first two alone.
test: test-release
	$(MAKE) --no-print-directory test-sanitizers
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=20

test-release: build
	@$(DEPS) test
	JOBS=$(JOBS) ctest --preset release -j $(JOBS)
	$(MAKE) --no-print-directory lint

# The cross builds with their tests, one sub-make each. The arm64 one's set-up adds dpkg's arm64
# architecture and may upgrade native libraries to the arm64 ones' versions
# (tools/debian-packages/arm64.txt).
test-cross:
	$(MAKE) --no-print-directory test-arm64
	$(MAKE) --no-print-directory test-windows
	$(MAKE) --no-print-directory test-windows-gui
	$(MAKE) --no-print-directory test-package-windows

# The native suite again as a Debian 13 contributor runs it: in a minbase trixie chroot from the
# machine's own Debian mirror (cached in ~/.cache/kolibra, built anew after a week), from a fresh
# clone of the committed tree, installing the lists inside (tools/test-debian13.sh). Needs root.
# By default the release suite with the package and clang-tidy (`make test-release`): the
# sanitizer and fuzz trees are left out, so that `.ci/run` keeps within its time on a two-core
# machine; `make test` runs them on the machine itself.
# `make test-debian13 DEBIAN13_TARGETS=test` runs all of `make test` there.
DEBIAN13_TARGETS ?= test-release
test-debian13:
	@$(DEPS) debian13
	JOBS=$(JOBS) tools/test-debian13.sh $(DEBIAN13_TARGETS)

# The folders of the program, its tests, benches and tools, whose C++ files make lint checks.
SOURCE_DIRS := app bench desktop entry formulas fp pages tests tools
empty :=
# The layout of .clang-format over every C++ file there, then clang-tidy (.clang-tidy) on each
# one build/ compiles, by its compile commands, with the headers of those folders; any change or
# finding fails.
lint: build
	@$(DEPS) lint
	find $(SOURCE_DIRS) \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
	run-clang-tidy -p build -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option \
	  '^$(CURDIR)/($(subst $(empty) $(empty),|,$(SOURCE_DIRS)))/'

# AddressSanitizer and UndefinedBehaviorSanitizer in a tree of their own, stopping at the first
# report. Only leaks of system libraries under Qt are suppressed (tests/sanitizers/lsan.supp).
# The packaging tests are left out: they check the package's files, and the package is built
# from the Release tree.
test-sanitizers:
	@$(DEPS) build unit test
	$(WORKFLOW) asan

# libFuzzer targets for the number entry and the display, built with clang in a tree of their own;
# each runs FUZZ_SECONDS (both at once) from the seed corpus in tests/fuzz/corpus/.
FUZZ_SECONDS ?= 600
fuzz:
	@$(DEPS) fuzz
	@# A changed compiler makes CMake begin a new cache without the preset's variables; the second
	@# run sets them (and costs a fraction of a second when nothing changed).
	@cmake --preset fuzz >/dev/null
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target text_to_number_fuzzer display_fuzzer
	FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset fuzz -j 2 --timeout $$(( $(FUZZ_SECONDS) + 300 ))
	@for log in build-fuzz/tests/fuzz/runs/*/log; do \
	  echo "$$(basename $$(dirname $$log)): $$(sed -n 's/^stat::number_of_executed_units: *//p' $$log) executions"; done

# The whole program cross-built for arm64 Linux and its tests under qemu-aarch64, but for the
# X11 and packaging tests, which stay with the native tree; and the Qt-free core for Windows x64
# (MinGW-w64) with its tests under wine. Their compilers and libraries come from the lists arm64
# and windows, the build machine's CMake and Qt code generators from build.txt.
test-arm64:
	@$(DEPS) build arm64
	$(WORKFLOW) arm64

test-windows:
	@$(DEPS) build windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	WINEPREFIX=$(CURDIR)/build-windows/wine tools/run-under-wine.sh
	ctest --preset windows -j $(JOBS)

# The whole program for Windows x64 against Qt for Windows, which tools/build-qt-windows.sh builds
# from Debian's qt6-base source once per machine into ~/.cache/kolibra, and its tests under wine:
# the widget tests on the offscreen platform, the window again on the real windows platform.
QT_WINDOWS = KOLIBRA_QT_WINDOWS="$$(tools/build-qt-windows.sh --print-prefix)"
# CMake keeps a tree's toolchain file and Qt's paths once cached: a tree configured against another
# Qt for Windows (an older cache key) is configured afresh.
CONFIGURE_WINDOWS_GUI = prefix="$$(tools/build-qt-windows.sh --print-prefix)"; \
  grep -qsF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$$prefix/" build-windows-gui/CMakeCache.txt && fresh= || fresh=--fresh; \
  KOLIBRA_QT_WINDOWS="$$prefix" cmake --preset windows-gui $$fresh
# Qt for Windows alone, into its cache (tools/build-qt-windows.sh).
qt-windows:
	@$(DEPS) build qt-windows
	tools/build-qt-windows.sh -j $(JOBS)

test-windows-gui:
	@$(DEPS) build qt-windows windows
	@tools/build-qt-windows.sh -j $(JOBS)
	@$(CONFIGURE_WINDOWS_GUI)
	$(QT_WINDOWS) cmake --build --preset windows-gui -j $(JOBS)
	WINEPREFIX=$(CURDIR)/build-windows-gui/wine tools/run-under-wine.sh
	ctest --preset windows-gui -j $(JOBS)

# What a Windows user gets: build-windows-gui/Kolibra-<version>-windows-x64.zip and
# Kolibra-<version>-windows-x64-setup.exe (tools/package-windows.sh), from the same tree. Their
# tests, under wine in fresh prefixes, are a CTest project of their own.
package-windows:
	@$(DEPS) build qt-windows windows
	@tools/build-qt-windows.sh -j $(JOBS)
	@$(CONFIGURE_WINDOWS_GUI)
	$(QT_WINDOWS) cmake --build --preset windows-gui -j $(JOBS) --target Kolibra
	tools/package-windows.sh "$$(tools/build-qt-windows.sh --print-prefix)" build-windows-gui

test-package-windows: package-windows
	cmake -S tests/windows-package -B build-windows-gui/package-tests \
	  "-DQT_PREFIX=$$(tools/build-qt-windows.sh --print-prefix)" -DKOLIBRA_WINDOWS_BUILD=$(CURDIR)/build-windows-gui
	ctest --test-dir build-windows-gui/package-tests -j $(JOBS) --output-on-failure

# Start-up under a private Xvfb, click latency and the number core; prints one table.
bench: build
	bench/run-bench.sh build

# The Debian package and its debug symbols, from a tree of its own: Release with only the flags
# Debian's packages get, without -Werror (a packager's newer compiler may warn where ours does
# not), without tests and benches; the same bytes from the same sources (tools/build-package.sh).
package:
	@$(DEPS) build package
	JOBS=$(JOBS) tools/build-package.sh
	@echo "Install it with: sudo apt-get install ./build-package/kolibra_*.deb"

# Each page and the rejection message, from the real executable under Xvfb, into docs/screenshots/.
screenshots: build
	@$(DEPS) screenshots
	cmake --build --preset release --target screenshots

clean:
	rm -rf build build-debug build-asan build-fuzz build-package build-arm64 build-windows build-windows-gui build-debian13

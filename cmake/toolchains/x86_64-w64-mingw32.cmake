# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (mingw-w64-compilers.cmake) and runs
# the tests under wine. Alone (preset windows) it builds the Qt-free core; the whole program
# (preset windows-gui) loads it through the toolchain file of a Qt for Windows.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

# The executables carry the compiler's runtime (libgcc, libstdc++, winpthread) inside, so that
# wine, like a Windows machine, needs no MinGW DLLs beside them (Qt's DLLs, built apart, still do).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run under wine, in a wine prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine ${CMAKE_CURRENT_LIST_DIR}/../../tools/run-under-wine.sh)

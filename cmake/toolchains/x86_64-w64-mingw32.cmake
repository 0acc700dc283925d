# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread and
# friends) and runs the tests under wine. Alone (preset windows) it builds the Qt-free core; the
# whole program (preset windows-gui) loads it through the toolchain file of a Qt for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The executables carry the compiler's runtime (libgcc, libstdc++, winpthread) inside, so that
# wine, like a Windows machine, needs no MinGW DLLs beside them (Qt's DLLs, built apart, still do).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run under wine, in a wine prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine ${CMAKE_CURRENT_LIST_DIR}/../../tools/run-under-wine.sh)

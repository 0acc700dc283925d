# Cross-builds for 64-bit ARM Linux with Debian's cross compiler and the arm64 multiarch
# libraries (qt6-base-dev:arm64 and friends, installed beside the amd64 ones), and runs the tests
# under qemu-aarch64. The lists arm64 and build of tools/debian-packages/ hold all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Multiarch keeps both architectures under /, so there is no sysroot; only the library
# directories tell them apart. Programs (moc, uic, rcc) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt's code generators run on the build machine, from its own Qt.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# No -L: with libc6:arm64 installed the guest's loader and C library are the multiarch ones under
# /, and mixing in the cross toolchain's copies makes every thread start spin.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

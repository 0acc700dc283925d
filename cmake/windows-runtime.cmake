# The Windows build of the whole program, run in its build tree under wine (the tests, and the
# program by hand): Qt's DLLs and the run-time DLLs of the compiler that built them, all in Qt's
# bin/, are found through the wine wrapper's KOLIBRA_WINEPATH, Qt's plugins and its German texts
# (which come with that Qt too) through a qt.conf beside the executables
# (qt_standard_project_setup() puts every executable into the build root on Windows). The
# executables themselves carry their own compiler's run time inside.
get_filename_component(qt_prefix "${QT6_INSTALL_PREFIX}" REALPATH)
set(wine_dll_path "${qt_prefix}/${QT6_INSTALL_BINS}")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine KOLIBRA_WINEPATH=${wine_dll_path}
    ${PROJECT_SOURCE_DIR}/tools/run-under-wine.sh)

# Wine's drive Z: is the root of the build machine's file system.
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPrefix=Z:${qt_prefix}\n")

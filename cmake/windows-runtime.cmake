# The Windows build of the whole program, run in its build tree under wine (the tests, and the
# program by hand): Qt's DLLs and MinGW's runtime DLLs are found through the wine wrapper's
# KOLIBRA_WINEPATH, Qt's plugins and its German texts through a qt.conf beside the executables
# (qt_standard_project_setup() puts every executable into the build root on Windows).
get_filename_component(qt_prefix "${QT6_INSTALL_PREFIX}" REALPATH)
set(wine_dll_dirs "${qt_prefix}/${QT6_INSTALL_BINS}")
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE dll_path
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(dll_dir "${dll_path}" DIRECTORY)
  get_filename_component(dll_dir "${dll_dir}" REALPATH)
  list(APPEND wine_dll_dirs "${dll_dir}")
endforeach()
list(REMOVE_DUPLICATES wine_dll_dirs)
list(JOIN wine_dll_dirs ":" wine_dll_path)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine KOLIBRA_WINEPATH=${wine_dll_path}
    ${PROJECT_SOURCE_DIR}/tools/run-under-wine.sh)

# Qt's German texts are the build machine's: translation catalogues are the same on every
# platform, and the Windows Qt is built without them.
set(host_translations /usr/share/qt6/translations)
file(COPY ${host_translations}/qtbase_de.qm DESTINATION ${CMAKE_BINARY_DIR}/translations)
# Wine's drive Z: is the root of the build machine's file system.
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPrefix=Z:${qt_prefix}\nTranslations=Z:${CMAKE_BINARY_DIR}/translations\n")

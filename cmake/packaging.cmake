# The Debian package "kolibra", built by CPack: `make package` at the top, or `cpack` in a build tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolibra)
set(CPACK_PACKAGE_VENDOR "${KOLIBRA_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${KOLIBRA_VENDOR} <kolibra@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for model aircraft builders")
set(CPACK_PACKAGE_DESCRIPTION "Kolibra computes a rough minimum Reynolds number for an airfoil, the\n\
airfoil thickness suited to a wing loading, and the Reynolds number of a wing\n\
section. Its interface is in German.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KOLIBRA_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Directory modes of their own, not from the umask of whoever builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The debug symbols go to kolibra-dbgsym (a .ddeb), found by the executable's build ID, so that a
# crash report can be symbolised; CPack strips the executable itself when it splits them off.
# Before that the compiler's and linker's version notes (.comment) go: nothing reads them.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/remove-comment-section.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/repack-dbgsym.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; the packages loaded at run time, not linked (the
# window's font substitute, Qt's platform plugins and its German texts), are those of the build
# list's last section, which make run installs as well.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/debian-packages/build.txt build_list)
set(run_time_packages)
set(in_run_time_section FALSE)
foreach(line IN LISTS build_list)
  if(line MATCHES "^# Loaded at run time")
    set(in_run_time_section TRUE)
  elseif(in_run_time_section)
    string(REGEX REPLACE "#.*" "" name "${line}")
    string(STRIP "${name}" name)
    if(name)
      list(APPEND run_time_packages ${name})
    endif()
  endif()
endforeach()
if(NOT run_time_packages)
  message(FATAL_ERROR "tools/debian-packages/build.txt names no package loaded at run time")
endif()
list(JOIN run_time_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/debian-packages/build.txt)

include(CPack)

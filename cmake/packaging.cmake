# The Debian package "kolibra", built by CPack: `make package` at the top, or `cpack` in a build tree.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolibra)
set(CPACK_PACKAGE_VENDOR "Kolibra developers")
set(CPACK_PACKAGE_CONTACT "Kolibra developers <kolibra@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for model aircraft builders")
set(CPACK_PACKAGE_DESCRIPTION "Kolibra computes a rough minimum Reynolds number for an airfoil, the\n\
airfoil thickness suited to a wing loading, and the Reynolds number of a wing\n\
section. Its interface is in German.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/kolibra/kolibra)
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
# Library dependencies come from dpkg-shlibdeps; these are loaded at run time, not linked: the
# window's font substitute, Qt's platform plugins (xcb), which libqt6gui6 only recommends, its Wayland
# platform for sessions without an X server, and Qt's German texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins, qt6-wayland, qt6-translations-l10n")

include(CPack)

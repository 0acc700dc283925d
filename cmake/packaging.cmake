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
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; these are loaded at run time, not linked: the
# window's font substitute, Qt's platform plugins (xcb), which libqt6gui6 only recommends, its Wayland
# platform for sessions without an X server, and Qt's German texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-qpa-plugins, qt6-wayland, qt6-translations-l10n")

include(CPack)

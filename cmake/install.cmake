# Installs Kolibra in the FHS layout under CMAKE_INSTALL_PREFIX: the executable, its desktop
# entry, its AppStream metainfo and its icon in the hicolor theme, all named by the application id.
include(GNUInstallDirs)

# The reverse-DNS id (KOLIBRA_APP_ID in CMakeLists.txt) names the desktop entry, the metainfo and
# the icon, and the running window reports it (QGuiApplication::desktopFileName); the entry and the
# metainfo are generated with it and the version.
configure_file(data/kolibra.desktop.in ${PROJECT_BINARY_DIR}/data/${KOLIBRA_APP_ID}.desktop @ONLY)
configure_file(data/kolibra.metainfo.xml.in ${PROJECT_BINARY_DIR}/data/${KOLIBRA_APP_ID}.metainfo.xml @ONLY)
# The sizes of data/icons/kolibra-<size>.png, each rendered from data/icons/kolibra.svg.
set(KOLIBRA_ICON_SIZES 16 22 24 32 48 64 128 256)

# The file name stays "Kolibra": the application title in message boxes is derived from it.
install(TARGETS Kolibra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/data/${KOLIBRA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/data/${KOLIBRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/kolibra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KOLIBRA_APP_ID}.svg)
foreach(size IN LISTS KOLIBRA_ICON_SIZES)
  install(FILES data/icons/kolibra-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${KOLIBRA_APP_ID}.png)
endforeach()
# Debian looks for the licence at /usr/share/doc/<package>/copyright.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kolibra RENAME copyright)

# The manual page (with the version and date) and the changelog, compressed as Debian's policy
# asks: gzip -9, without the file's name and time, so that rebuilding gives the same bytes.
configure_file(data/Kolibra.1.in ${PROJECT_BINARY_DIR}/data/Kolibra.1 @ONLY)
set(kolibra_doc_dir ${PROJECT_BINARY_DIR}/doc)
set(kolibra_docs)
foreach(source ${PROJECT_BINARY_DIR}/data/Kolibra.1 ${PROJECT_SOURCE_DIR}/data/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${kolibra_doc_dir}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${kolibra_doc_dir}
                     COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${source} ${kolibra_doc_dir}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND kolibra_docs ${kolibra_doc_dir}/${name}.gz)
endforeach()
add_custom_target(kolibra_docs ALL DEPENDS ${kolibra_docs})
install(FILES ${kolibra_doc_dir}/Kolibra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A native package's changelog is changelog.gz, not changelog.Debian.gz.
install(FILES ${kolibra_doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kolibra)

# Run by CPack after it has built the packages (CPACK_POST_BUILD_SCRIPTS): puts right what CPack
# 3.25 gets wrong in the debug symbols package. Its md5sums names each file by the absolute path
# of CPack's staging directory (so dpkg cannot verify it, and the bytes depend on where the tree
# was built), and the .debug files are executable. The package is rebuilt with dpkg-deb, which
# takes its times from SOURCE_DATE_EPOCH like CPack; its documentation directory is a link to
# kolibra's, as Debian's own debug packages have it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(root "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-repack")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/*")
  list(SORT files)
  set(md5sums "")
  foreach(file IN LISTS files)
    file(CHMOD "${root}/${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${root}/${file}" sum)
    string(APPEND md5sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")
  file(MAKE_DIRECTORY "${root}/usr/share/doc")
  file(CREATE_LINK kolibra "${root}/usr/share/doc/kolibra-dbgsym" SYMBOLIC)
  file(REMOVE "${package}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${root}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
endforeach()

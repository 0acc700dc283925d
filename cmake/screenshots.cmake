# `make screenshots` (or the target "screenshots"): drives the real executable under an Xvfb of its
# own and saves each page and the rejection message to docs/screenshots/.
add_executable(kolibra_grab EXCLUDE_FROM_ALL tools/screenshots/grab.cpp)
target_link_libraries(kolibra_grab PRIVATE Qt6::Gui kolibra_warnings kolibra_hardening)
add_custom_target(screenshots
  COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh ${CMAKE_SOURCE_DIR}/tools/screenshots/take.sh
          $<TARGET_FILE:Kolibra> $<TARGET_FILE:kolibra_grab> ${CMAKE_SOURCE_DIR}/docs/screenshots
          ${PROJECT_VERSION}
  DEPENDS Kolibra kolibra_grab
  USES_TERMINAL
  VERBATIM)

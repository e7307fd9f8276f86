# The help command opens the manual's Japanese page at this path relative to
# the program; the build tree holds a copy at the same place, so that help
# works before installing too.
target_compile_definitions(corvane_ui PRIVATE
  CORVANE_MANUAL_PAGE="${CORVANE_MANUAL_FROM_BINDIR}/ja.html")
set(CORVANE_MANUAL_SOURCES
  ${CORVANE_ROOT}/docs/manual/ja.html
  ${CORVANE_ROOT}/docs/manual/en.html
  ${CORVANE_ROOT}/docs/manual/manual.css
  ${CORVANE_ROOT}/res/images/corvane-64.png)
get_filename_component(CORVANE_BUILD_MANUAL_DIR
  ${CMAKE_CURRENT_BINARY_DIR}/${CORVANE_MANUAL_FROM_BINDIR} ABSOLUTE)
set(CORVANE_BUILD_MANUAL_FILES)
foreach(file ${CORVANE_MANUAL_SOURCES})
  get_filename_component(name ${file} NAME)
  list(APPEND CORVANE_BUILD_MANUAL_FILES ${CORVANE_BUILD_MANUAL_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${CORVANE_BUILD_MANUAL_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANE_BUILD_MANUAL_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CORVANE_MANUAL_SOURCES} ${CORVANE_BUILD_MANUAL_DIR}
  DEPENDS ${CORVANE_MANUAL_SOURCES}
  COMMENT "Copying the manual beside the program")
add_custom_target(corvane_manual DEPENDS ${CORVANE_BUILD_MANUAL_FILES})
add_dependencies(corvane corvane_manual)

# `cmake --install` puts the program, its desktop entry, its icon (in the
# hicolor theme sizes made by res/imagegen) and the manual in the usual places;
# on Windows the program at the top of the folder and the manual in manual\.
install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop's menu entry and icons; on Windows the icon is in the program
# and the Start-menu shortcut is the installer's.
if(NOT WIN32)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/${CORVANE_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 64 128)
    install(FILES ${CORVANE_ROOT}/res/images/corvane-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME corvane.png)
  endforeach()
endif()
install(FILES ${CORVANE_MANUAL_SOURCES} DESTINATION ${CORVANE_MANUAL_DIR})

# `cmake --install` puts the program, its desktop entry and its icon (in the
# hicolor theme sizes made by res/imagegen) in the usual places.
install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/corvane.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 64 128)
  install(FILES ${CORVANE_ROOT}/res/images/corvane-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME corvane.png)
endforeach()

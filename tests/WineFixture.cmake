# Wine prefixes for the Windows tests that need an X server.
# Each group of tests runs in a Wine prefix of its own per DPI. Wine's
# desktop process keeps the display it was started with for the life of the
# prefix's server, and the build's test discovery starts the build's own
# prefix without one: so the group's server is stopped before it (it then
# starts on this run's X server) and after it (the X server goes with the
# run). At 200 % the prefix gets Wine's LogPixels 192 before its first test;
# UNMANAGED leaves its windows to no window manager; CAPTION_TWIPS sets the
# caption's height (WindowMetrics CaptionHeight, negative: in twips), which a
# Wine process reads when it starts. OWN_DISPLAY gives the group an X server
# of its own (scripts/x-server.sh), on which wine-run.sh runs the prefix's
# programs, so that the group's tests need not run alone: they take the lock
# `wine_lock` instead, and other groups run beside them. Sets `wine_prefix`,
# `wine_lock` and the fixture <group>_dpi<dpi> that the group's tests
# require.
set(wine_run ${CORVANE_ROOT}/scripts/wine-run.sh)
function(corvane_wine_fixture test_name group dpi labels)
  cmake_parse_arguments(arg "UNMANAGED;OWN_DISPLAY" "CAPTION_TWIPS" "" ${ARGN})
  set(prefix ${CMAKE_BINARY_DIR}/wineprefix-${group}-dpi${dpi})
  set(in_prefix ${CMAKE_COMMAND} -E env CORVANE_WINEPREFIX=${prefix})
  set(name ${test_name}_dpi${dpi})
  set(fixture ${group}_dpi${dpi})
  foreach(step fresh_server server_stopped)
    add_test(NAME ${name}_${step} COMMAND ${in_prefix} ${wine_run} --stop ${CMAKE_BINARY_DIR})
  endforeach()
  set_tests_properties(${name}_fresh_server PROPERTIES
    FIXTURES_SETUP ${fixture} LABELS "${labels}")
  set_tests_properties(${name}_server_stopped PROPERTIES
    FIXTURES_CLEANUP ${fixture} LABELS "${labels}")
  set(after_start ${name}_fresh_server)
  if(arg_OWN_DISPLAY)
    set(x_server ${CORVANE_ROOT}/scripts/x-server.sh)
    add_test(NAME ${name}_x_server COMMAND ${x_server} start ${prefix}.xdisplay)
    add_test(NAME ${name}_x_server_stopped COMMAND ${x_server} stop ${prefix}.xdisplay)
    set_tests_properties(${name}_x_server PROPERTIES
      FIXTURES_SETUP ${fixture} LABELS "${labels}")
    set_tests_properties(${name}_x_server_stopped PROPERTIES
      FIXTURES_CLEANUP ${fixture} DEPENDS ${name}_server_stopped LABELS "${labels}")
    list(APPEND after_start ${name}_x_server)
  endif()
  if(dpi EQUAL 200)
    add_test(NAME ${name}_log_pixels COMMAND ${in_prefix}
      ${wine_run} reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 192 /f)
    set_tests_properties(${name}_log_pixels PROPERTIES
      FIXTURES_SETUP ${fixture} DEPENDS "${after_start}" LABELS "${labels}")
  endif()
  if(arg_UNMANAGED)
    # The tests' X server runs no window manager, and Wine would wait up to
    # 2 s at every dialog's end for one to answer.
    add_test(NAME ${name}_unmanaged COMMAND ${in_prefix}
      ${wine_run} reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f)
    set_tests_properties(${name}_unmanaged PROPERTIES
      FIXTURES_SETUP ${fixture} DEPENDS "${after_start}" LABELS "${labels}")
  endif()
  if(DEFINED arg_CAPTION_TWIPS)
    add_test(NAME ${name}_caption COMMAND ${in_prefix}
      ${wine_run} reg add "HKCU\\Control Panel\\Desktop\\WindowMetrics" /v CaptionHeight
        /d ${arg_CAPTION_TWIPS} /f)
    set_tests_properties(${name}_caption PROPERTIES
      FIXTURES_SETUP ${fixture} DEPENDS "${after_start}" LABELS "${labels}")
  endif()
  set(wine_prefix ${prefix} PARENT_SCOPE)
  set(wine_lock ${fixture} PARENT_SCOPE)
endfunction()


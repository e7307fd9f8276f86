# The resource library: string table, templates and the embedded images.

# The image files become byte arrays at configure time; editing one of them
# configures again.
function(corvane_bytes_of file out_var)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${out_var} "${bytes}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()
corvane_bytes_of(${CMAKE_CURRENT_SOURCE_DIR}/images/Toolbar.bmp TOOLBAR_BYTES)
corvane_bytes_of(${CMAKE_CURRENT_SOURCE_DIR}/images/corvane-32.png ICON32_BYTES)
corvane_bytes_of(${CMAKE_CURRENT_SOURCE_DIR}/images/corvane-16.png ICON16_BYTES)
configure_file(Images.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/Images.cpp @ONLY)

# An object library: the program's start calls RegisterProgramResources(),
# and tests call it from their own mains, so the definition must be in the
# program's object files rather than in an archive searched before theirs.
add_library(corvane_resources OBJECT
  Register.cpp
  Strings.cpp
  Templates.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/Images.cpp)
target_include_directories(corvane_resources PUBLIC ${CORVANE_ROOT})
target_link_libraries(corvane_resources PUBLIC corvane_window_framework PRIVATE corvane_version)
corvane_warnings(corvane_resources)

# The texts of these two files are written in UTF-8 and must reach the window
# layer as code page 932 bytes; g++ converts them while compiling.
set_source_files_properties(Strings.cpp Templates.cpp PROPERTIES
  COMPILE_OPTIONS "-finput-charset=UTF-8;-fexec-charset=CP932")

# The layout test paints the pictures with the data-file builder's own painter.
if(TARGET steinkette-tests AND STEINKETTE_TOOL_SOURCES)
  set(STEINKETTE_PAINT_SOURCES ${STEINKETTE_TOOL_SOURCES})
  list(FILTER STEINKETTE_PAINT_SOURCES EXCLUDE REGEX "(builder_main|enlarge_screenshot)\\.cpp$")
  target_sources(steinkette-tests PRIVATE ${STEINKETTE_PAINT_SOURCES})
  target_include_directories(steinkette-tests PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()

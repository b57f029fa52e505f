# The Windows build: cross-compiled with cmake/mingw-w64.cmake, its programs and tests
# run through wine in a wine prefix of this build tree.
if(NOT WIN32)
  return()
endif()

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# One exe with no DLLs beside the system's: zlib linked in as well.
set(ZLIB_USE_STATIC_LIBS ON)

# Every file opens in binary mode, as on POSIX: text mode would turn CR LF into LF and
# end a picture at its first byte 26.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=binmode.o
  OUTPUT_VARIABLE STEINKETTE_BINMODE_OBJECT OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${STEINKETTE_BINMODE_OBJECT}")
  message(FATAL_ERROR "The compiler has no binmode.o")
endif()
add_link_options(${STEINKETTE_BINMODE_OBJECT})

# Programs run under wine in the wine prefix of this build tree, never the user's.
set(STEINKETTE_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${STEINKETTE_WINE_DIR}/wine-run
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${STEINKETTE_WINE_DIR}/wine-run)

# Settings of targets made after this file, and the launchers of the end-to-end tests.
function(steinkette_windows_targets)
  if(TARGET steinkette-sdl-platform)
    target_link_libraries(steinkette-sdl-platform PUBLIC winmm)
    target_link_libraries(steinkette-desktop PUBLIC shell32 ole32 uuid)
  endif()
  # The game is a window program: no console window opens beside it.
  if(TARGET steinkette)
    set_property(TARGET steinkette PROPERTY WIN32_EXECUTABLE ON)
  endif()
  # Its own main(), not SDL's WinMain wrapper.
  if(TARGET steinkette-probe)
    target_compile_definitions(steinkette-probe PRIVATE SDL_MAIN_HANDLED)
  endif()
  # The window tests drive an X server of their own with fork, pipes and xdotool: an X11
  # test by nature. Under wine the window is tested by tests/sdl/test_window.py instead.
  if(TARGET steinkette-sdl-tests)
    get_target_property(sources steinkette-sdl-tests SOURCES)
    list(FILTER sources EXCLUDE REGEX "/window_test\\.cpp$")
    set_property(TARGET steinkette-sdl-tests PROPERTY SOURCES ${sources})
  endif()
  # The end-to-end tests start the programs by one path: give them launchers.
  foreach(program steinkette-headless steinkette)
    if(TARGET ${program})
      file(GENERATE OUTPUT ${STEINKETTE_WINE_DIR}/${program}
        CONTENT "#!/bin/sh\nexec \"${STEINKETTE_WINE_DIR}/wine-run\" \"$<TARGET_FILE:${program}>\" \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
          WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  # The player's zip: Steinkette/steinkette.exe, stripped, its data files in data/
  # beside it, and the short German and English read-me.
  if(TARGET steinkette AND TARGET data)
    set(stage ${CMAKE_BINARY_DIR}/zip/Steinkette)
    set(zip ${CMAKE_BINARY_DIR}/steinkette-windows.zip)
    add_custom_command(OUTPUT ${zip}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
      COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/data
      COMMAND ${CMAKE_STRIP} -o ${stage}/steinkette.exe $<TARGET_FILE:steinkette>
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${STEINKETTE_DATA_DIR} ${stage}/data
      COMMAND ${CMAKE_COMMAND} -E rm -f ${stage}/data/.stamp
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/windows/LIESMICH.txt ${stage}
      COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
        ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Steinkette
      DEPENDS steinkette data ${STEINKETTE_DATA_DIR}/.stamp ${CMAKE_SOURCE_DIR}/packaging/windows/LIESMICH.txt
      COMMENT "Packing ${zip}")
    add_custom_target(windows-zip ALL DEPENDS ${zip})
    add_test(NAME windows.test_zip
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/windows/test_zip.py)
    set_tests_properties(windows.test_zip PROPERTIES TIMEOUT 300 RUN_SERIAL ON LABELS windows ENVIRONMENT
      "STEINKETTE_ZIP=${zip};STEINKETTE_WINE_RUN=${STEINKETTE_WINE_DIR}/wine-run;WINEPREFIX=${STEINKETTE_WINE_DIR}/prefix")
  endif()
  # Where the game directory cannot be had.
  if(TARGET steinkette AND TARGET data)
    add_test(NAME windows.test_game_dir
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/windows/test_game_dir.py)
    set_tests_properties(windows.test_game_dir PROPERTIES TIMEOUT 300 RUN_SERIAL ON LABELS windows ENVIRONMENT
      "STEINKETTE_EXE=$<TARGET_FILE:steinkette>;STEINKETTE_DATA_DIR=${STEINKETTE_DATA_DIR};STEINKETTE_WINE_RUN=${STEINKETTE_WINE_DIR}/wine-run;WINEPREFIX=${STEINKETTE_WINE_DIR}/prefix")
  endif()
  # The same session as on Linux, byte for byte, given a Linux build to compare with.
  set(STEINKETTE_NATIVE_BUILD "" CACHE PATH "A Linux build of this tree, for the comparison")
  if(STEINKETTE_NATIVE_BUILD AND TARGET steinkette-headless)
    add_test(NAME windows.test_same_session
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/windows/test_same_session.py)
    set_tests_properties(windows.test_same_session PROPERTIES TIMEOUT 600 LABELS windows ENVIRONMENT
      "STEINKETTE_HEADLESS=${STEINKETTE_WINE_DIR}/steinkette-headless;STEINKETTE_DATA_DIR=${STEINKETTE_DATA_DIR};STEINKETTE_NATIVE_HEADLESS=${STEINKETTE_NATIVE_BUILD}/steinkette-headless;STEINKETTE_NATIVE_DATA_DIR=${STEINKETTE_NATIVE_BUILD}/data;STEINKETTE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
  get_property(tests DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY TESTS)
  foreach(test ${tests})
    if(test MATCHES "^e2e\\.")
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
        STEINKETTE_HEADLESS=set:${STEINKETTE_WINE_DIR}/steinkette-headless)
    elseif(test MATCHES "^sdl\\.test_")
      # Some replay their recordings with the runner as well.
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
        STEINKETTE_SDL=set:${STEINKETTE_WINE_DIR}/steinkette
        STEINKETTE_HEADLESS=set:${STEINKETTE_WINE_DIR}/steinkette-headless)
      # Every start of the window goes through wine's start-up as well.
      set_property(TEST ${test} PROPERTY TIMEOUT 300)
    endif()
  endforeach()
endfunction()

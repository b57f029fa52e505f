# The browser build, configured with emcmake (tools/lanes/web.sh does it all):
#   emcmake cmake -S . -B build-web -DSTEINKETTE_WEB_DATA_DIR=<data files of a host build>
# makes build-web/steinkette.html, one page with the data embedded; with the wasm
# libraries of tools/web-deps.sh in STEINKETTE_WEB_DEPS it also makes the headless
# runner and the unit tests for node, and the tests that run them.
set(STEINKETTE_WEB_DATA_DIR "" CACHE PATH "The data files, as a host build makes them")
set(STEINKETTE_WEB_DEPS "" CACHE PATH "zlib, libpng and GoogleTest built for wasm")
set(STEINKETTE_WEB_ICON_DIR "${STEINKETTE_WEB_DATA_DIR}/../icons/hicolor" CACHE PATH
  "The program's icons, as the host build's icons target draws them")
if(NOT IS_DIRECTORY "${STEINKETTE_WEB_DATA_DIR}")
  message(FATAL_ERROR "STEINKETTE_WEB_DATA_DIR must name the data files of a host build")
endif()

include(cmake/sources.cmake)
file(GLOB STEINKETTE_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
file(GLOB STEINKETTE_PAGE_SOURCES CONFIGURE_DEPENDS src/page/*.cpp)
list(FILTER STEINKETTE_PAGE_SOURCES EXCLUDE REGEX "/main\\.cpp$")
set(STEINKETTE_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)

# --- The page -------------------------------------------------------------------------
# As in the native build the system, the state view and the platform link as objects;
# here that also keeps the functions only the page's script calls. The page has no
# libpng: of the state view it takes the JSON alone.
add_library(steinkette-core OBJECT ${STEINKETTE_CORE_SOURCES})
target_include_directories(steinkette-core PUBLIC src ${CMAKE_SOURCE_DIR})
add_library(steinkette-state-json OBJECT src/inspect/state_json.cpp)
target_link_libraries(steinkette-state-json PUBLIC steinkette-core)
add_library(steinkette-web-platform OBJECT ${STEINKETTE_WEB_SOURCES})
target_link_libraries(steinkette-web-platform PUBLIC steinkette-core)
add_library(steinkette-page OBJECT ${STEINKETTE_PAGE_SOURCES})
target_link_libraries(steinkette-page PUBLIC steinkette-core)

# The shell with the icons inlined.
set(STEINKETTE_WEB_SHELL ${CMAKE_BINARY_DIR}/page-shell.html)
set(STEINKETTE_WEB_ICON ${STEINKETTE_WEB_ICON_DIR}/32x32/apps/steinkette.png)
set(STEINKETTE_WEB_TOUCH_ICON ${STEINKETTE_WEB_ICON_DIR}/128x128/apps/steinkette.png)
add_custom_command(OUTPUT ${STEINKETTE_WEB_SHELL}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/src/page/shell.html -DOUT=${STEINKETTE_WEB_SHELL}
    -DICON=${STEINKETTE_WEB_ICON} -DTOUCH_ICON=${STEINKETTE_WEB_TOUCH_ICON}
    -P ${CMAKE_SOURCE_DIR}/cmake/web_shell.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/src/page/shell.html ${CMAKE_SOURCE_DIR}/cmake/web_shell.cmake
    ${STEINKETTE_WEB_ICON} ${STEINKETTE_WEB_TOUCH_ICON}
  COMMENT "Inlining the icons into the page's shell")
add_custom_target(steinkette-web-shell DEPENDS ${STEINKETTE_WEB_SHELL})

set(STEINKETTE_WEB_LINK_OPTIONS
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['web_wait','web_lock_scores']" -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sSINGLE_FILE -sMINIFY_HTML=0 -sINITIAL_MEMORY=16777216
  # The tabs' lock (src/platform/web/file_lock.cpp).
  -Wl,--wrap=flock
  "SHELL:--js-library ${STEINKETTE_WEB_DIR}/web.js"
  "SHELL:--shell-file ${STEINKETTE_WEB_SHELL}")
set(STEINKETTE_WEB_PAGE_DEPENDS ${STEINKETTE_WEB_DIR}/web.js ${STEINKETTE_WEB_SHELL})
file(GLOB STEINKETTE_WEB_DATA_FILES CONFIGURE_DEPENDS ${STEINKETTE_WEB_DATA_DIR}/*)

add_executable(steinkette src/page/main.cpp)
set_target_properties(steinkette PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${STEINKETTE_WEB_PAGE_DEPENDS};${STEINKETTE_WEB_DATA_FILES}")
target_link_libraries(steinkette PRIVATE steinkette-page steinkette-web-platform steinkette-state-json
  steinkette-core)
add_dependencies(steinkette steinkette-web-shell)
target_link_options(steinkette PRIVATE ${STEINKETTE_WEB_LINK_OPTIONS}
  "SHELL:--embed-file ${STEINKETTE_WEB_DATA_DIR}@/game" "SHELL:--exclude-file *.stamp")

# The measuring probe: the web platform and the page's exports without the program, driven
# by the page's URL.
add_executable(steinkette-web-probe bench/web/probe.cpp)
set_target_properties(steinkette-web-probe PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${STEINKETTE_WEB_PAGE_DEPENDS}")
target_link_libraries(steinkette-web-probe PRIVATE steinkette-page steinkette-web-platform
  steinkette-state-json steinkette-core)
add_dependencies(steinkette-web-probe steinkette-web-shell)
target_link_options(steinkette-web-probe PRIVATE ${STEINKETTE_WEB_LINK_OPTIONS})

enable_testing()
find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(STEINKETTE_NODE node REQUIRED)

# The browser tests: a real Chromium drives the pages (tests/web/*.test.mjs, with the
# npm packages of tests/web installed).
file(GLOB STEINKETTE_WEB_BROWSER_TESTS CONFIGURE_DEPENDS tests/web/*.test.mjs)
foreach(script ${STEINKETTE_WEB_BROWSER_TESTS})
  get_filename_component(name ${script} NAME)
  string(REPLACE ".test.mjs" "" name ${name})
  add_test(NAME web.chromium.${name} COMMAND ${STEINKETTE_NODE} --test-reporter=tap ${script})
  set_tests_properties(web.chromium.${name} PROPERTIES
    ENVIRONMENT "STEINKETTE_PAGE=$<TARGET_FILE:steinkette>;STEINKETTE_PROBE=$<TARGET_FILE:steinkette-web-probe>;STEINKETTE_SHOTS=${CMAKE_BINARY_DIR}/screenshots"
    TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS browser)
endforeach()
# Whole games, two or more to a test.
set_tests_properties(web.chromium.tabs web.chromium.touch PROPERTIES TIMEOUT 600)

# --- Under node: the headless runner, the unit tests, the end-to-end tests -------------
if(IS_DIRECTORY "${STEINKETTE_WEB_DEPS}/lib")
  # Emscripten's default emulator flag is one node 20 refuses.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STEINKETTE_NODE})
  set(STEINKETTE_NODE_COMPILE_OPTIONS -sDISABLE_EXCEPTION_CATCHING=0)
  # The host's files directly, its exit code, and a synchronous start (node's fetch
  # cannot load a file path).
  set(STEINKETTE_NODE_LINK_OPTIONS -sDISABLE_EXCEPTION_CATCHING=0 -sNODERAWFS=1
    -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
  set(deps ${STEINKETTE_WEB_DEPS})

  add_library(steinkette-core-node OBJECT ${STEINKETTE_CORE_SOURCES})
  add_library(steinkette-node-start OBJECT src/platform/web/umask.cpp)
  target_include_directories(steinkette-core-node PUBLIC src ${CMAKE_SOURCE_DIR} ${deps}/include)
  target_compile_options(steinkette-core-node PUBLIC ${STEINKETTE_NODE_COMPILE_OPTIONS})
  add_library(steinkette-inspect-node OBJECT ${STEINKETTE_INSPECT_SOURCES})
  target_link_libraries(steinkette-inspect-node PUBLIC steinkette-core-node
    ${deps}/lib/libpng16.a ${deps}/lib/libz.a)
  add_library(steinkette-headless-platform OBJECT ${STEINKETTE_HEADLESS_SOURCES})
  target_link_libraries(steinkette-headless-platform PUBLIC steinkette-core-node)
  set(STEINKETTE_HEADLESS steinkette-node-start steinkette-headless-platform steinkette-inspect-node
    steinkette-core-node)

  add_executable(steinkette-headless src/platform/headless/runner_main.cpp)
  target_link_libraries(steinkette-headless PRIVATE ${STEINKETTE_HEADLESS})
  target_link_options(steinkette-headless PRIVATE ${STEINKETTE_NODE_LINK_OPTIONS})
  # The end-to-end tests start the runner as a program.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/steinkette-headless-node
    CONTENT "#!/bin/sh\nexec '${STEINKETTE_NODE}' '$<TARGET_FILE:steinkette-headless>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  # The computer's decision time, as wasm under node.
  add_executable(bench-opponent-decision bench/web/opponent_decision.cpp)
  target_link_libraries(bench-opponent-decision PRIVATE steinkette-core-node)
  target_link_options(bench-opponent-decision PRIVATE ${STEINKETTE_NODE_LINK_OPTIONS})

  include(GoogleTest)
  file(GLOB STEINKETTE_UNIT_TESTS CONFIGURE_DEPENDS tests/unit/*.cpp)
  steinkette_host_twins(STEINKETTE_UNIT_TESTS)
  add_executable(steinkette-tests ${STEINKETTE_UNIT_TESTS})
  target_link_libraries(steinkette-tests PRIVATE ${STEINKETTE_HEADLESS}
    ${deps}/lib/libgtest_main.a ${deps}/lib/libgtest.a)
  target_compile_definitions(steinkette-tests PRIVATE
    STEINKETTE_DATA_DIR="${STEINKETTE_WEB_DATA_DIR}" STEINKETTE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    STEINKETTE_TESTS_UNDER_NODE=1)
  target_link_options(steinkette-tests PRIVATE ${STEINKETTE_NODE_LINK_OPTIONS})
  file(GLOB STEINKETTE_TOOL_SOURCES CONFIGURE_DEPENDS tools/*.cpp)
  include(cmake/pages.cmake)
  gtest_discover_tests(steinkette-tests TEST_PREFIX "wasm." DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS wasm)

  file(GLOB STEINKETTE_E2E_TESTS CONFIGURE_DEPENDS tests/e2e/test_*.py)
  # Not under node: the kill test times its signals to the native runner's pace, and
  # node reports a file-size limit as an error (101) instead of dying of SIGXFSZ.
  list(FILTER STEINKETTE_E2E_TESTS EXCLUDE REGEX "test_kill_safety\\.py$")
  # Nor the score file's host cases: two copies at once (emscripten's flock does nothing),
  # links, owners and FIFOs, which node's file layer does not have.
  list(FILTER STEINKETTE_E2E_TESTS EXCLUDE REGEX "test_score_safety\\.py$")
  foreach(script ${STEINKETTE_E2E_TESTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME wasm.e2e.${name} COMMAND ${Python3_EXECUTABLE} ${script})
    set_tests_properties(wasm.e2e.${name} PROPERTIES ENVIRONMENT
      "STEINKETTE_HEADLESS=${CMAKE_BINARY_DIR}/steinkette-headless-node;STEINKETTE_DATA_DIR=${STEINKETTE_WEB_DATA_DIR};STEINKETTE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 900 LABELS wasm)
  endforeach()
endif()

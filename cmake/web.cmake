# The browser build, configured with emcmake (tools/lanes/web.sh does it all):
#   emcmake cmake -S . -B build-web -DSTEINKETTE_WEB_DATA_DIR=<data files of a host build>
# makes build-web/steinkette.html, one page with the data embedded; with the wasm
# libraries of tools/web-deps.sh in STEINKETTE_WEB_DEPS it also makes the headless
# runner and the unit tests for node, and the tests that run them.
set(STEINKETTE_WEB_DATA_DIR "" CACHE PATH "The data files, as a host build makes them")
set(STEINKETTE_WEB_DEPS "" CACHE PATH "zlib, libpng and GoogleTest built for wasm")
if(NOT IS_DIRECTORY "${STEINKETTE_WEB_DATA_DIR}")
  message(FATAL_ERROR "STEINKETTE_WEB_DATA_DIR must name the data files of a host build")
endif()

file(GLOB STEINKETTE_CORE_SOURCES CONFIGURE_DEPENDS
  src/base/*.cpp src/scores/*.cpp src/shell/*.cpp src/display/*.cpp src/input/*.cpp src/title/*.cpp src/game/*.cpp
  src/platform/machine.cpp)
file(GLOB STEINKETTE_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
list(FILTER STEINKETTE_WEB_SOURCES EXCLUDE REGEX "/main\\.cpp$")
set(STEINKETTE_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)

# --- The page -------------------------------------------------------------------------
add_library(steinkette-core STATIC ${STEINKETTE_CORE_SOURCES})
target_include_directories(steinkette-core PUBLIC src ${CMAKE_SOURCE_DIR})
# Objects, not an archive: the functions only the page's script calls must be linked.
add_library(steinkette-web-platform OBJECT ${STEINKETTE_WEB_SOURCES})
target_link_libraries(steinkette-web-platform PUBLIC steinkette-core)

set(STEINKETTE_WEB_LINK_OPTIONS
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['web_wait']" -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sSINGLE_FILE -sMINIFY_HTML=0 -sINITIAL_MEMORY=16777216
  "SHELL:--js-library ${STEINKETTE_WEB_DIR}/web.js"
  "SHELL:--shell-file ${STEINKETTE_WEB_DIR}/shell.html")
set(STEINKETTE_WEB_PAGE_DEPENDS ${STEINKETTE_WEB_DIR}/web.js ${STEINKETTE_WEB_DIR}/shell.html)
file(GLOB STEINKETTE_WEB_DATA_FILES CONFIGURE_DEPENDS ${STEINKETTE_WEB_DATA_DIR}/*)

# The link is plain: wasm-ld resolves the system and the platform calling each other.
add_executable(steinkette src/platform/web/main.cpp)
set_target_properties(steinkette PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${STEINKETTE_WEB_PAGE_DEPENDS};${STEINKETTE_WEB_DATA_FILES}")
target_link_libraries(steinkette PRIVATE steinkette-web-platform steinkette-core)
target_link_options(steinkette PRIVATE ${STEINKETTE_WEB_LINK_OPTIONS}
  "SHELL:--embed-file ${STEINKETTE_WEB_DATA_DIR}@/game" "SHELL:--exclude-file *.stamp")

# The measuring probe: the web platform without the program, driven by the page's URL.
add_executable(steinkette-web-probe bench/web/probe.cpp)
set_target_properties(steinkette-web-probe PROPERTIES SUFFIX ".html"
  LINK_DEPENDS "${STEINKETTE_WEB_PAGE_DEPENDS}")
target_link_libraries(steinkette-web-probe PRIVATE steinkette-web-platform steinkette-core)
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
    TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()

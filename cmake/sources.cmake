# The sources of the system, of the state seen from outside and of the headless machine,
# for the native build and the web build alike; each keeps the twins for its host.
file(GLOB STEINKETTE_CORE_SOURCES CONFIGURE_DEPENDS
  src/base/*.cpp src/scores/*.cpp src/shell/*.cpp src/display/*.cpp src/input/*.cpp src/title/*.cpp src/game/*.cpp
  src/opponent/*.cpp src/platform/machine.cpp src/platform/pointer_arrow.cpp)
file(GLOB STEINKETTE_INSPECT_SOURCES CONFIGURE_DEPENDS src/inspect/*.cpp)
file(GLOB STEINKETTE_HEADLESS_SOURCES CONFIGURE_DEPENDS src/platform/headless/*.cpp)
list(FILTER STEINKETTE_HEADLESS_SOURCES EXCLUDE REGEX "/runner_main\\.cpp$")
include(${CMAKE_CURRENT_LIST_DIR}/host_files.cmake)

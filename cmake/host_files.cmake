# Per-host source files of the system: src/base/*_posix.cpp everywhere but on Windows,
# src/base/*_windows.cpp there. Filters STEINKETTE_CORE_SOURCES before the library is made.
if(WIN32)
  list(FILTER STEINKETTE_CORE_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
else()
  list(FILTER STEINKETTE_CORE_SOURCES EXCLUDE REGEX "_windows\\.cpp$")
endif()

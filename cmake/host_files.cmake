# Host twins: name_posix.cpp (or name_posix_test.cpp) everywhere but on Windows,
# name_windows.cpp there. steinkette_host_twins(LIST) keeps the ones for this host.
function(steinkette_host_twins list)
  if(WIN32)
    set(other posix)
  else()
    set(other windows)
  endif()
  set(files ${${list}})
  list(FILTER files EXCLUDE REGEX "_${other}(_test)?\\.cpp$")
  set(${list} ${files} PARENT_SCOPE)
endfunction()

steinkette_host_twins(STEINKETTE_CORE_SOURCES)

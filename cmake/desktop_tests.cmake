# The window tests that play games through the recorded session need more time.
foreach(name sdl.test_recording sdl.test_sound_and_scaling sdl.test_quit_after_last_round)
  if(TEST ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  endif()
endforeach()

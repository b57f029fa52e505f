# The recorded-session tests play whole games in the window: more time than the others.
if(TEST sdl.test_recording)
  set_tests_properties(sdl.test_recording PROPERTIES TIMEOUT 900)
endif()

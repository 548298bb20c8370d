# The start-up flow test runs the headless runner.
if(TARGET test_screens AND TARGET orbelle-play)
  add_dependencies(test_screens orbelle-play)
endif()

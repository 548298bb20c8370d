# The hub's flow test runs the headless runner.
if(TARGET test_hub AND TARGET orbelle-play)
  add_dependencies(test_hub orbelle-play)
endif()

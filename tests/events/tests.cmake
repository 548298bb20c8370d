# The story tests run the headless runner when it is built.
if(TARGET test_events AND TARGET orbelle-play)
  add_dependencies(test_events orbelle-play)
endif()

# The flows run the headless runner on the data set of this build, from its
# plain directories and its archives.
if(TARGET test_flows)
  foreach(dep orbelle-play orbelle_data orbelle_archives)
    if(TARGET ${dep})
      add_dependencies(test_flows ${dep})
    endif()
  endforeach()
endif()

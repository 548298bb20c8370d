# The tools' failures (full disk, memory, missing input, bad options), as a
# script over the built binaries.
if(TARGET orbelle-pack AND TARGET orbelle-assets AND TARGET orbelle-play)
  add_test(NAME tool_failures
           COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/failures.sh ${CMAKE_BINARY_DIR}/bin ${ORBELLE_DATA_DIR})
  set_tests_properties(tool_failures PROPERTIES TIMEOUT 300
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

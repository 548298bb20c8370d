# The tools' failures (full disk, memory, missing input, bad options), as a
# script over the built binaries.
if(TARGET orbelle-pack AND TARGET orbelle-assets AND TARGET orbelle-play)
  add_test(NAME tool_failures
           COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/failures.sh ${CMAKE_BINARY_DIR}/bin ${ORBELLE_DATA_DIR})
  set_tests_properties(tool_failures PROPERTIES TIMEOUT 300
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

# The folders of src/ include one another one way: no cycle, and the kit's
# shared services (src/platform/base) include nothing above them.
add_test(NAME include_graph COMMAND ${ORBELLE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/include-graph ${CMAKE_SOURCE_DIR}/src)

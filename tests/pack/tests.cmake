# orbelle-pack and the game's archives, as scripts over the built binaries.
if(TARGET orbelle-pack)
  add_test(NAME pack_cli
           COMMAND ${CMAKE_SOURCE_DIR}/tests/pack/cli.sh ${CMAKE_BINARY_DIR}/bin ${CMAKE_SOURCE_DIR})
  set_tests_properties(pack_cli PROPERTIES TIMEOUT 300)
  if(TARGET orbelle_archives)
    add_test(NAME pack_roundtrip
             COMMAND ${CMAKE_SOURCE_DIR}/tests/pack/roundtrip.sh ${CMAKE_BINARY_DIR}/bin ${ORBELLE_DATA_DIR})
    set_tests_properties(pack_roundtrip PROPERTIES TIMEOUT 900
                         ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
endif()

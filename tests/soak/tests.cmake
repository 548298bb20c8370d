# The soak: random input through the headless runner with its leak check.
# CTest plays 20000 frames of it; the long run is
#   build/bin/orbelle-soak --play build/bin/orbelle-play --frames 200000
if(TARGET orbelle-play)
  add_executable(orbelle-soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/soak.cpp)
  set_target_properties(orbelle-soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(orbelle-soak orbelle-play)
  add_test(NAME soak_brief
           COMMAND orbelle-soak --play $<TARGET_FILE:orbelle-play> --frames 20000 --segment 5000)
  set_tests_properties(soak_brief PROPERTIES
      ENVIRONMENT "${ORBELLE_TEST_ENV}" TIMEOUT 900 LABELS soak)
endif()

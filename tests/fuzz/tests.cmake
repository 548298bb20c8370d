# Every fuzz target runs briefly under CTest; fuzz/run-brief builds them with
# clang in a tree of their own inside this build tree.
find_program(ORBELLE_CLANGXX clang++)
if(ORBELLE_CLANGXX)
  add_test(NAME fuzz_brief
           COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run-brief ${CMAKE_BINARY_DIR}/fuzz-build 25)
  set_tests_properties(fuzz_brief PROPERTIES TIMEOUT 3600 LABELS fuzz)
endif()

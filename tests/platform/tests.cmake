# The game's literals through GCC's own conversion and through the escaped
# copy other compilers build (tools/cp932/cp932.py escape), compared by
# test_platform. Only where GCC is the compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND TARGET test_platform)
  set(fixture ${CMAKE_SOURCE_DIR}/tests/fixtures/cp932/literals.inc)
  set(escaped ${CMAKE_CURRENT_BINARY_DIR}/cp932/literals_escaped.inc)
  add_custom_command(OUTPUT ${escaped}
      COMMAND ${ORBELLE_PYTHON} ${ORBELLE_CP932_TOOL} escape ${fixture} ${escaped}
      DEPENDS ${fixture} ${ORBELLE_CP932_TOOL} VERBATIM)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/cp932)
  foreach(file literals_converted literals_escaped)
    if(file STREQUAL "literals_converted")
      set(function LiteralsConvertedByCompiler)
      set(table ${fixture})
    else()
      set(function LiteralsEscaped)
      set(table ${escaped})
    endif()
    file(GENERATE OUTPUT ${dir}/${file}.cpp CONTENT
"#include <string>
#include <vector>
std::vector<std::string> ${function}() {
  const char* t[] = {
#include \"${table}\"
  };
  std::vector<std::string> v;
  for (const char* s : t) v.push_back(s);
  return v;
}
")
  endforeach()
  set_source_files_properties(${dir}/literals_converted.cpp PROPERTIES COMPILE_OPTIONS "${ORBELLE_CP932_FLAGS}")
  set_source_files_properties(${dir}/literals_escaped.cpp PROPERTIES OBJECT_DEPENDS ${escaped})
  target_sources(test_platform PRIVATE ${dir}/literals_converted.cpp ${dir}/literals_escaped.cpp ${escaped})
  target_compile_definitions(test_platform PRIVATE ORBELLE_CP932_LITERAL_TEST)
endif()

# The hostile picture tests compress their own PNG files.
find_package(ZLIB)
if(ZLIB_FOUND AND TARGET test_platform)
  target_link_libraries(test_platform PRIVATE ZLIB::ZLIB)
endif()

# The browser build (emcmake cmake): included by the top CMakeLists.txt when
# the compiler is Emscripten's. The libraries come from web/build-deps,
# built once into a cache outside the build folder; ORBELLE_WEB_DEPS is the
# prefix that script prints.
set(ORBELLE_WEB_DEPS "" CACHE PATH "Prefix of the libraries web/build-deps built")
set(ORBELLE_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page's .js and .wasm go")
if(NOT EXISTS "${ORBELLE_WEB_DEPS}/.done")
  message(FATAL_ERROR "ORBELLE_WEB_DEPS (${ORBELLE_WEB_DEPS}) is not a finished web/build-deps prefix")
endif()

# The same targets the native build gets from pkg-config.
set(lib ${ORBELLE_WEB_DEPS}/lib)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${ORBELLE_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE
    ${lib}/libSDL2_mixer.a ${lib}/libSDL2_ttf.a ${lib}/libfreetype.a ${lib}/libSDL2_image.a ${lib}/libSDL2.a)
add_library(PkgConfig::PIXMAN INTERFACE IMPORTED)
target_include_directories(PkgConfig::PIXMAN INTERFACE ${ORBELLE_WEB_DEPS}/include/pixman-1)
target_link_libraries(PkgConfig::PIXMAN INTERFACE ${lib}/libpixman-1.a)
# The browser has no font configuration: the page serves the face itself.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)

# The compositor's SSE2 loops run on WebAssembly's 128-bit SIMD, which every
# current browser has.
add_compile_options(-msimd128 -msse2)

# Only the archive reader catches (running out of memory); everything else
# is built without exception tables, which cost every call in the browser.

function(orbelle_web_page)
  get_target_property(kit_sources orbelle_kit SOURCES)
  foreach(source ${kit_sources})
    if(source MATCHES "archive[^/]*\\.cpp$")
      set_property(SOURCE ${source} TARGET_DIRECTORY orbelle_kit APPEND PROPERTY COMPILE_OPTIONS -fexceptions)
    endif()
  endforeach()

  # What every program for the browser is linked with: the game and the
  # benchmark below get the same code generation, Asyncify included.
  set(link_options
      -fexceptions
      -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
      -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
      -sENVIRONMENT=web
      -sFORCE_FILESYSTEM=1
      -sEXIT_RUNTIME=0
      # SDL's audio needs these or opening it fails before the first frame;
      # from a file, as the build tools would mangle their "$".
      -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json)

  # The libraries' folder is a link that web/build-deps points at the
  # prefix in use; a prefix built earlier than the program (another recipe
  # switched back to) would not make the program link again by its files'
  # times. The prefix's real name, written here only when it changes, does.
  get_filename_component(deps_in_use "${ORBELLE_WEB_DEPS}" REALPATH)
  set(deps_note ${CMAKE_BINARY_DIR}/deps-in-use)
  set(deps_before "")
  if(EXISTS ${deps_note})
    file(READ ${deps_note} deps_before)
  endif()
  if(NOT deps_before STREQUAL deps_in_use)
    file(WRITE ${deps_note} "${deps_in_use}")
  endif()

  add_executable(orbelle ${CMAKE_SOURCE_DIR}/web/main_web.cpp)
  set_property(TARGET orbelle APPEND PROPERTY LINK_DEPENDS ${deps_note})
  target_link_libraries(orbelle PRIVATE orbelle_game)
  set_target_properties(orbelle PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ORBELLE_WEB_OUT})
  target_link_options(orbelle PRIVATE ${link_options} -lidbfs.js
      "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','HEAPU8','UTF8ToString']"
      "-sEXPORTED_FUNCTIONS=['_main','_orbelle_frame_pixels','_orbelle_apply','_orbelle_check_save','_orbelle_set_active','_orbelle_codes','_malloc','_free']")

  # The native frame benchmark (bench/scene_bench.cpp) for the browser, on a
  # stand-in for Google Benchmark's runner; make bench-web runs it from
  # web/bench/index.html. Not part of the page.
  add_executable(scene_bench ${CMAKE_SOURCE_DIR}/bench/scene_bench.cpp ${CMAKE_SOURCE_DIR}/web/bench/benchmark.cpp)
  target_include_directories(scene_bench PRIVATE ${CMAKE_SOURCE_DIR}/web/bench)
  target_compile_definitions(scene_bench PRIVATE ORBELLE_DATA_DIR="/game" ORBELLE_BIN_DIR="/no-programs")
  target_link_libraries(scene_bench PRIVATE orbelle_game)
  set_property(TARGET scene_bench APPEND PROPERTY LINK_DEPENDS ${deps_note})
  set_target_properties(scene_bench PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-page)
  target_link_options(scene_bench PRIVATE ${link_options}
      "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")
  add_custom_command(TARGET scene_bench POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/bench/index.html ${CMAKE_BINARY_DIR}/bench-page/index.html)
endfunction()

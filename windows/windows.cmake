# The Windows build (cmake -DCMAKE_TOOLCHAIN_FILE=windows/toolchain.cmake):
# included by the top CMakeLists.txt for a Windows target. The libraries are
# static ones from windows/build-deps, built once into a cache outside the
# build folder; ORBELLE_WINDOWS_DEPS is the prefix that script prints.
set(ORBELLE_WINDOWS_DEPS "" CACHE PATH "Prefix of the libraries windows/build-deps built")
set(ORBELLE_WINDOWS_ICON "" CACHE FILEPATH "The game's icon (.ico) for orbelle.exe")
if(NOT EXISTS "${ORBELLE_WINDOWS_ICON}")
  message(FATAL_ERROR "ORBELLE_WINDOWS_ICON (${ORBELLE_WINDOWS_ICON}) is not an icon file (make windows makes one)")
endif()
if(NOT EXISTS "${ORBELLE_WINDOWS_DEPS}/.done")
  message(FATAL_ERROR "ORBELLE_WINDOWS_DEPS (${ORBELLE_WINDOWS_DEPS}) is not a finished windows/build-deps prefix")
endif()

# The same targets the native build gets from pkg-config, linked statically:
# the zip holds no library of ours beside the programs.
set(lib ${ORBELLE_WINDOWS_DEPS}/lib)
set(ORBELLE_WINDOWS_SYSTEM_LIBS
    kernel32 user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${ORBELLE_WINDOWS_DEPS}/include/SDL2 ${ORBELLE_WINDOWS_DEPS}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${lib}/libSDL2.a ${ORBELLE_WINDOWS_SYSTEM_LIBS})
add_library(PkgConfig::SDL2_MIXER_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER_TTF INTERFACE
    ${lib}/libSDL2_mixer.a ${lib}/libSDL2_ttf.a ${lib}/libfreetype.a PkgConfig::SDL2)
add_library(PkgConfig::PIXMAN INTERFACE IMPORTED)
target_include_directories(PkgConfig::PIXMAN INTERFACE ${ORBELLE_WINDOWS_DEPS}/include/pixman-1)
target_link_libraries(PkgConfig::PIXMAN INTERFACE ${lib}/libpixman-1.a)
add_library(PkgConfig::PNG INTERFACE IMPORTED)
target_include_directories(PkgConfig::PNG INTERFACE ${ORBELLE_WINDOWS_DEPS}/include)
target_link_libraries(PkgConfig::PNG INTERFACE ${lib}/libpng16.a ${lib}/libz.a)
# The face comes with the zip (fonts/ beside the program): no font
# configuration.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# (File names go through platform/base/files.h, whose Windows side calls
# the wide-character functions.)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE
    # localtime_r and gmtime_r from the mingw run-time's <time.h>.
    _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
# One .exe each, with no DLL of the compiler's beside it; wmain (base/files_windows.cpp)
# hands main its arguments as UTF-8.
add_link_options(-static -static-libgcc -static-libstdc++ -municode)
# No path of the build machine in the programs: the sources and the build
# folder are named by short names in __FILE__ and the debug names
# (-ffile-prefix-map is both -fmacro-prefix-map and -fdebug-prefix-map).
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=orbelle;-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
# The runner's last resort for its data, where the native build names its
# own data set: on Windows the working directory (the zip's data beside the
# program is looked at before).
set(ORBELLE_DATA_DIR .)

# orbelle_windows_programs(): the game as a GUI program with its icon and
# version, and the two tools as console programs.
function(orbelle_windows_programs)
  set(ORBELLE_ICON ${ORBELLE_WINDOWS_ICON})
  set(ORBELLE_MANIFEST ${CMAKE_BINARY_DIR}/orbelle.manifest)
  # (Four plain numbers: 1.00 is 1.0.0.0.)
  math(EXPR major "${PROJECT_VERSION_MAJOR} + 0")
  math(EXPR minor "${PROJECT_VERSION_MINOR} + 0")
  set(ORBELLE_MANIFEST_VERSION ${major}.${minor}.0.0)
  configure_file(${CMAKE_SOURCE_DIR}/windows/orbelle.manifest.in ${ORBELLE_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/windows/orbelle.rc.in ${CMAKE_BINARY_DIR}/orbelle.rc @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/windows/tool.rc.in ${CMAKE_BINARY_DIR}/tool.rc @ONLY)
  target_sources(orbelle PRIVATE ${CMAKE_BINARY_DIR}/orbelle.rc)
  set_target_properties(orbelle PROPERTIES WIN32_EXECUTABLE ON)
  foreach(tool pack play)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tools/${tool} ${CMAKE_BINARY_DIR}/tools/${tool})
    target_sources(orbelle-${tool} PRIVATE ${CMAKE_BINARY_DIR}/tool.rc)
  endforeach()
  # windres reads the manifest itself: a changed one rebuilds the resources
  # (a source's properties belong to the folder of the target it is in).
  set_source_files_properties(${CMAKE_BINARY_DIR}/orbelle.rc ${CMAKE_BINARY_DIR}/tool.rc
      TARGET_DIRECTORY orbelle orbelle-pack orbelle-play PROPERTIES OBJECT_DEPENDS ${ORBELLE_MANIFEST})
endfunction()

# The whole game in a real window under Xvfb, driven with real X input.
add_executable(game_window_probe ${CMAKE_CURRENT_LIST_DIR}/game_window_probe.cpp)
target_link_libraries(game_window_probe PRIVATE orbelle_game PkgConfig::SDL2_IMAGE)

if(TARGET orbelle-play AND TARGET orbelle_archives)
  add_dependencies(game_window_probe orbelle_archives)
  add_test(NAME window_game.new_game_to_hub_in_a_real_window
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/game_window_test.sh
                   $<TARGET_FILE:game_window_probe> $<TARGET_FILE:orbelle-play> ${ORBELLE_DATA_DIR})
  set_tests_properties(window_game.new_game_to_hub_in_a_real_window PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

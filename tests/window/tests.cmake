# The real window under Xvfb, with real X input (xdotool).
add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
target_link_libraries(window_probe PRIVATE orbelle_kit PkgConfig::SDL2_IMAGE)

find_package(X11)
if(X11_FOUND)
  add_executable(window_close ${CMAKE_CURRENT_LIST_DIR}/window_close.c)
  target_link_libraries(window_close PRIVATE X11::X11)
  add_test(NAME window.real_window_input_and_screenshot
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_test.sh $<TARGET_FILE:window_probe> $<TARGET_FILE:window_close>)
  set_tests_properties(window.real_window_input_and_screenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

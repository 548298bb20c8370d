# The installed game: installed into a temporary folder, moved, and run from a
# third folder; the desktop files checked; and the Debian package.
if(TARGET orbelle_dist AND TARGET orbelle_archives)
  add_test(NAME install.moved_tree_runs_from_anywhere
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(install.moved_tree_runs_from_anywhere PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
  add_test(NAME install.debian_package
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install.debian_package PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()

# The data-set checks read the generated pictures themselves (PNG rows are
# zlib streams).
if(TARGET test_assets)
  find_package(ZLIB REQUIRED)
  target_link_libraries(test_assets PRIVATE ZLIB::ZLIB)
  if(TARGET orbelle-assets)
    add_dependencies(test_assets orbelle-assets)
  endif()
endif()

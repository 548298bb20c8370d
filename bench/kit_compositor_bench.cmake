# It writes its pictures with SDL_image.
target_link_libraries(kit_compositor_bench PRIVATE PkgConfig::SDL2_IMAGE)

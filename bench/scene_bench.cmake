# The scene benchmark starts the game as GameMain does, with the game's key.
target_compile_definitions(scene_bench PRIVATE ORBELLE_ARCHIVE_KEY="${ORBELLE_ARCHIVE_KEY}")

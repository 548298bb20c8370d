# Run by CPack after the files are staged: Debian keeps the programs of
# games in /usr/games, so the package has the game there and its tools in
# /usr/bin. The game still finds its data as ../share/orbelle.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${staged}/bin/orbelle")
  message(FATAL_ERROR "no ${staged}/bin/orbelle to move to games/")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/orbelle" "${staged}/games/orbelle")

# The archive benchmark measures against zlib's inflate.
find_package(ZLIB REQUIRED)
target_link_libraries(archive_bench PRIVATE ZLIB::ZLIB)

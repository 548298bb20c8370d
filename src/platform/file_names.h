// File names from the tools' command lines, the same on Linux and Windows.
// (Its own small file: the packer links it without the game's start.)
#pragma once

#include <cstdio>
#include <string>

namespace file_names {

// A path from a command line with the kit's separator: on Windows, where
// '\\' and '/' both separate, every '\\' becomes '/' (so "C:\\a\\b" splits
// into its folders as "C:/a/b" does); elsewhere as it is.
std::string CommandLinePath(const std::string& path);

// Opens the file `path` (UTF-8) as std::fopen does; on Windows through its
// wide-character name, so any name works whatever the system's code page.
std::FILE* Open(const std::string& path, const char* mode);

}  // namespace file_names

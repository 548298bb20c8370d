// The kit's data files (data_files.cpp) as the rest of the kit reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// Reads a whole data file through the data-file layer; false when it cannot
// be opened, is larger than `maxBytes` or than memory can hold. Records the
// failure in the trace.
bool ReadWholeDataFile(const char* path, std::vector<uint8_t>* out, uint64_t maxBytes = UINT64_MAX);
// The same without a trace entry.
bool ReadWholeDataFileQuietly(const char* path, std::vector<uint8_t>* out, uint64_t maxBytes = UINT64_MAX);
void DataFilesEnd();  // closes every data file (KitEnd)
int OpenDataFileCount();

}  // namespace kit

// Placeholder archive reader: no archive ever covers a path.
#include "platform/archive.h"

void ArchiveSetExtension(const char*) {}
void ArchiveSetKey(const char*) {}
void ArchiveSetEnabled(int) {}
void ArchiveSetRoot(const char*) {}
int ArchiveOpenEntry(const char*, std::vector<uint8_t>*) { return 0; }
void ArchiveCloseAll() {}

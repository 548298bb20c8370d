// Windows: no anonymous mappings; the picture memory comes from malloc
// instead (every call here fails, which the kit takes for "use malloc").
#pragma once
#include <stddef.h>
#define PROT_READ 1
#define PROT_WRITE 2
#define MAP_PRIVATE 2
#define MAP_ANONYMOUS 0x20
#define MAP_POPULATE 0x8000
#define MAP_FAILED ((void*)-1)
inline void* mmap(void*, size_t, int, int, int, long) { return MAP_FAILED; }
inline int munmap(void*, size_t) { return -1; }

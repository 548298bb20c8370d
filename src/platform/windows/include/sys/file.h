// Windows: flock on a file's first byte with LockFileEx; the lock goes when
// its handle is closed or the process ends, as on Linux.
#pragma once
#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8
int flock(int fd, int operation);

// Windows: setpriority (sys/resource.h) acts on the calling thread, so the
// thread's id is not needed.
#pragma once
#define SYS_gettid 0
inline long syscall(long) { return 0; }

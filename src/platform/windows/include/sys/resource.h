// Windows: a thread's niceness is its priority; setpriority lowers the
// calling thread's (the only use the kit makes of it).
#pragma once
#define PRIO_PROCESS 0
typedef int id_t;
int setpriority(int which, id_t who, int niceness);

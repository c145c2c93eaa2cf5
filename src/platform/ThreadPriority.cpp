#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

bool RunThisThreadInBackground()
{
    // With PRIO_PROCESS, Linux takes a thread id as one thread.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), BackgroundNice) == 0;
}

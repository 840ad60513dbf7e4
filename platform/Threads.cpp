#include "platform/Threads.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace dn {

void LowerThisThreadsPriority() {
#if defined(__linux__)
    // On Linux a thread's nice value is its own. The lowest, 19, gives the thread about 1.5 % of a
    // processor the frame also wants, so a write spreads thinly over frames rather than taking one of them.
    (void)setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
#endif
}

}  // namespace dn

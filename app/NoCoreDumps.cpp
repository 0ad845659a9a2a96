#include "NoCoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace virel {

NoCoreDumps::NoCoreDumps()
{
    // Neither call can fail for these arguments: a process may always lower its own limits and
    // clear its own dumpable flag.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace virel

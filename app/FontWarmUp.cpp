/*
 * Runs FcInit on a thread that join must end before destruction; repeated joins do nothing.
 */
#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace virel {

FontWarmUp::FontWarmUp() : thread_([] { FcInit(); })
{
}

void FontWarmUp::join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace virel

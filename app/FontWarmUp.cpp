/*
 * Runs FcInit on a thread from construction; join waits for it at most once.
 */
#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace virel {

FontWarmUp::FontWarmUp() : thread_([] { FcInit(); })
{
}

FontWarmUp::~FontWarmUp()
{
    join();
}

void FontWarmUp::join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace virel

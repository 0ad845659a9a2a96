/*
 * Runs each score window as a local object: exec blocks the caller until it closes, then it is
 * destroyed.
 */
#include "ScoreWindows.h"

#include "MEJORES.h"
#include "PUNTAJE.h"

namespace virel {

void ShowPUNTAJE(const ScoresContext& context, std::int16_t score)
{
    PUNTAJE window(context, score);
    window.Form_Load();
    window.exec();
}

void ShowMEJORES(const ScoresContext& context)
{
    MEJORES window(context);
    window.Form_Load();
    window.exec();
}

} // namespace virel

#pragma once

#include <QPalette>

namespace virel {

// The system colours the windows are designed in: light button faces and window backgrounds,
// white cells and black text. Fixed, so that every window keeps its designed colours whatever
// theme the desktop uses; a dark theme would otherwise draw its light text over the sky and put
// its dark cells under the blue rows of the best players.
QPalette DesignPalette();

// Draws every window with the toolkit's own style whatever style the desktop picks: a desktop
// style brings its own colours for buttons and column captions, which a dark one dims below
// reading and no palette reaches. Called once the application object exists.
void UseDesignStyle();

} // namespace virel

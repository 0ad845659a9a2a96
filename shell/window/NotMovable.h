#pragma once

class QWidget;

namespace virel {

// Tells the window manager, as the window is shown, that the player cannot move it; a manager
// that listens leaves out the move from its menu and its title bar drag. Only on X11: elsewhere
// there is no such word to give, and nothing is done.
void TellNotMovable(QWidget& window);

} // namespace virel

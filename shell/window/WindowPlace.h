#pragma once

class QWidget;

namespace virel {

// The window opens centred on its screen and the player cannot move it: the window manager is
// told so, and a move that one makes all the same is put back.
void KeepCentred(QWidget& window);

} // namespace virel

#pragma once

class QWidget;

namespace virel {

// The window opens centred on its screen and the player cannot move it: a move is put back.
void KeepCentred(QWidget& window);

} // namespace virel

#pragma once

namespace virel {

// Tells the accessibility bus about the main window's own controls: the pads are buttons that a
// press action clicks, the score box carries its number as a value, and the sky lists the pads
// and the score box but not the texts printed on it. Needed once, before the window is shown.
void InstallMainWindowAccessibility();

} // namespace virel

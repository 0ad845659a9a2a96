#pragma once

class QWidget;

namespace virel {

// Call before the window is first shown. On X11 the window's first frame is drawn now and given
// to the display server as the window's background, which the server paints the instant it maps
// the window: the player sees the window whole from its first moment, never the bare, black
// window that would stand there until the program had heard of the map and drawn. Once the
// window has painted itself the background is dropped again. Wayland compositors show a window
// only with a frame of its own, so there it does nothing; nor where the screen's pixels are not
// the common 24-bit colour in 32-bit words, where the window then starts as it always did.
void FirstFrameAtMap(QWidget& window);

} // namespace virel

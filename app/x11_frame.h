// The window frame's offer to an X11 window manager, beyond what Qt's window flags can say.
#pragma once

class QWidget;

namespace kolibra::app {

// Limits the frame of `window` (whose native window exists) to moving and closing: no resize
// handles or menu entry, no minimise or maximise. Qt always offers resizing in the Motif hints and
// relies on equal minimum and maximum sizes; window menus still list "Resize" then. Does nothing
// on platforms other than X11, and is built only where Qt has X11 at all.
#ifdef KOLIBRA_X11_FRAME
void OfferMoveAndCloseOnly(QWidget& window);
#else
inline void OfferMoveAndCloseOnly(QWidget&) {}
#endif

}  // namespace kolibra::app

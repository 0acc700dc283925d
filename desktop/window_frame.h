// The window frame's offer to the window manager, beyond what Qt's window flags can say.
#pragma once

class QWindow;

namespace kolibra::desktop {

// Limits the frame of `window` (whose native window exists) to moving and closing. On X11: no
// resize handles or menu entry, no minimise or maximise in the frame's hints (Qt always offers
// resizing there and relies on equal minimum and maximum sizes; window menus still list "Resize"
// then), and a request to make it fullscreen or maximised, which some window managers grant
// whatever the hints say, undone. On Windows: the system menu holds Move and Close only. Whether
// the window can be minimised stays the window manager's and the desktop's decision. Elsewhere
// (Wayland) nothing.
void OfferMoveAndCloseOnly(QWindow& window);

}  // namespace kolibra::desktop

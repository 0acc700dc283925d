// The window frame's offer to the window manager, beyond what Qt's window flags can say.
#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <Qt>

class QWindow;

namespace kolibra::desktop {

// Limits the frame of `window` (whose native window exists) to moving and closing. On X11: no
// resize handles or menu entry, no minimise or maximise in the frame's hints (Qt always offers
// resizing there and relies on equal minimum and maximum sizes; window menus still list "Resize"
// then), and a request to make it fullscreen or maximised (both ways or one alone), which some
// window managers grant whatever the hints say, undone, as is such a state asked for in Qt. On
// Windows: the system menu holds Move and Close only. Whether the window can be minimised stays
// the window manager's and the desktop's decision. Elsewhere (Wayland) nothing.
void OfferMoveAndCloseOnly(QWindow& window);

// The frame the window system will put around a window with `flags`, in device pixels of the
// primary screen, before the window exists. Windows says so for a window created and never
// shown; X11 and Wayland know only once the window is mapped, so a title bar of kAssumedTitleBar
// device pixels is assumed (GNOME's, 37 pixels high, with its border); other platforms draw none.
inline constexpr int kAssumedTitleBar = 38;
QMargins ExpectedFrame(Qt::WindowFlags flags);

// The program's icon in a size above the bundled ones (16 to 48 pixels), for the icon sizes a
// high scale asks for (96 pixels for Alt+Tab and the taskbar at 300 % on Windows), which are then
// scaled down from it, not up from 48. On Windows the executable's own icon resource at 256 pixels
// (none where the executable has no icon, as in the tests); elsewhere none: the installed icon
// theme has the large sizes.
QList<QImage> LargeProgramIcons();

}  // namespace kolibra::desktop

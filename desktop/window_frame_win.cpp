#include <windows.h>

#include <QWindow>

#include "desktop/window_frame.h"

namespace kolibra::desktop {

void OfferMoveAndCloseOnly(QWindow& window) {
  // Without a native window (wine without a display) winId() has nothing to name.
  if (!window.handle()) return;
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE);
  if (!menu) return;
  // Greyed by Qt for a fixed-size window, but still listed; Move and Close (with its separator) stay.
  for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
}

}  // namespace kolibra::desktop

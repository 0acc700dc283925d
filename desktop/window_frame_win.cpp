#include <windows.h>

#include <QGuiApplication>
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

QList<QImage> LargeProgramIcons() {
  // IDI_ICON1, app/kolibra.rc's icon group; Windows picks its 256 pixel image.
  const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, 256, 256, 0));
  if (!icon) return {};
  QImage image = QImage::fromHICON(icon);
  DestroyIcon(icon);
  if (image.isNull()) return {};
  return {image};
}

QMargins ExpectedFrame(Qt::WindowFlags flags) {
  if (QGuiApplication::platformName() != QLatin1String("windows")) return {};
  // The frame Windows puts around a window of the styles Qt makes of `flags`, at the screen's
  // DPI: the window's rectangle around its client rectangle. Qt's own frameMargins() leave out
  // the borders Windows 10 draws invisibly, which wine draws.
  QWindow probe;
  probe.setFlags(flags);
  probe.create();
  // wine without a display creates no window.
  if (!probe.handle()) return {};
  RECT window{};
  RECT client{};
  const auto hwnd = reinterpret_cast<HWND>(probe.winId());
  if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client) ||
      !ClientToScreen(hwnd, reinterpret_cast<POINT*>(&client)))
    return {};
  return {client.left - window.left, client.top - window.top, window.right - (client.left + client.right),
          window.bottom - (client.top + client.bottom)};
}

}  // namespace kolibra::desktop

#include "app/screen_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kolibra::app {

double FittingScale(QSize client, double scale, const ScreenRoom& room) {
  const auto largest = [](int room_pixels, int frame_pixels, int client_pixels) {
    return static_cast<double>(room_pixels - frame_pixels) / client_pixels;
  };
  const double fitting =
      std::min(largest(room.available.width(), room.frame.left() + room.frame.right(), client.width()),
               largest(room.available.height(), room.frame.top() + room.frame.bottom(), client.height()));
  if (scale <= fitting) return std::max(scale, kSmallestLegibleScale);
  // In hundredths, rounded down: a scale of 1.4999 comes out as 1.49, not 1.5.
  return std::max(std::floor(fitting * 100 + 1e-9) / 100, kSmallestLegibleScale);
}

QMargins ExpectedFrame(Qt::WindowFlags flags) {
  const QString platform = QGuiApplication::platformName();
#ifdef Q_OS_WIN
  if (platform == QLatin1String("windows")) {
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
    if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, reinterpret_cast<POINT*>(&client)))
      return {};
    return {client.left - window.left, client.top - window.top,
            window.right - (client.left + client.right), window.bottom - (client.top + client.bottom)};
  }
#else
  Q_UNUSED(flags);
#endif
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
    return {0, kAssumedTitleBar, 0, 0};
  return {};
}

std::optional<QByteArray> ScaleFactorToFit(QSize client, Qt::WindowFlags flags) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  const double ratio = screen->devicePixelRatio();
  // The available area in window pixels is the device pixels' divided by the ratio and rounded:
  // at a ratio of 31.25 (QT_FONT_DPI=3000) 1080 become 35, and back 1093. The device pixels are
  // at least the lower end of what rounds so.
  const QRect available = screen->availableGeometry();
  if (available.isEmpty()) return std::nullopt;  // no screen to fit: the start-up reports it
  const auto device_pixels = [ratio](int window_pixels) {
    return ratio == 1 ? window_pixels : static_cast<int>(std::ceil((window_pixels - 0.5) * ratio - 1e-6));
  };
  const ScreenRoom room{QSize(device_pixels(available.width()), device_pixels(available.height())),
                        ExpectedFrame(flags)};
  const double scale = FittingScale(client, ratio, room);
  if (std::abs(scale - ratio) < 1e-9) return std::nullopt;
  // Qt's scale is the system's times QT_SCALE_FACTOR: the factor changes by what the scale must.
  bool set = false;
  double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
  if (!set || factor <= 0) factor = 1;
  return QByteArray::number(factor * scale / ratio, 'g', 6);
}

}  // namespace kolibra::app

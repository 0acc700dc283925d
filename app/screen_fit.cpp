#include "app/screen_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "desktop/window_frame.h"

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

std::optional<QByteArray> ScaleFactorToFit(QSize client, Qt::WindowFlags flags) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  const double ratio = screen->devicePixelRatio();
  // The available area in window pixels is the device pixels' divided by the ratio and rounded:
  // at a ratio of 31.25 (QT_FONT_DPI=300, QT_SCALE_FACTOR=10) 1080 become 35, and back 1093. The device pixels are
  // at least the lower end of what rounds so.
  const QRect available = screen->availableGeometry();
  if (available.isEmpty()) return std::nullopt;  // no screen to fit: the start-up reports it
  const auto device_pixels = [ratio](int window_pixels) {
    return ratio == 1 ? window_pixels : static_cast<int>(std::ceil((window_pixels - 0.5) * ratio - 1e-6));
  };
  const ScreenRoom room{QSize(device_pixels(available.width()), device_pixels(available.height())),
                        desktop::ExpectedFrame(flags)};
  const double scale = FittingScale(client, ratio, room);
  if (std::abs(scale - ratio) < 1e-9) return std::nullopt;
  // Qt's scale is the system's times QT_SCALE_FACTOR: the factor changes by what the scale must.
  bool set = false;
  double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
  if (!set || factor <= 0) factor = 1;
  return QByteArray::number(factor * scale / ratio, 'g', 6);
}

}  // namespace kolibra::app

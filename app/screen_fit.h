// The scale the window opens at: the system's (its DPI setting, Xft.dpi, QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI) wherever the window with its frame fits the primary
// screen's available area, else the largest at which it does, but never one that makes its text
// too small to read.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QSize>
#include <Qt>
#include <optional>

namespace kolibra::app {

// The smallest scale the window is shown at: its 12 pixel text at 9 pixels.
inline constexpr double kSmallestLegibleScale = 0.75;

// The room the window has, in the primary screen's device pixels.
struct ScreenRoom {
  QSize available;  // the area the desktop's panels leave free
  QMargins frame;   // the frame the window system puts around the client area, title bar included
};

// Device pixels per window pixel for a client area of `client` window pixels: `scale` where the
// client and its frame fit `room` at it, else the largest that fits (in hundredths), and at least
// kSmallestLegibleScale, where the window then opens with its frame's top-left in the room.
double FittingScale(QSize client, double scale, const ScreenRoom& room);

// Once the QApplication exists and before any window: the value for QT_SCALE_FACTOR at which a
// window of `client` window pixels with `flags` fits the primary screen (FittingScale), or none
// where it fits as it is. Qt reads QT_SCALE_FACTOR as the application is built, so a new value
// takes a new QApplication.
std::optional<QByteArray> ScaleFactorToFit(QSize client, Qt::WindowFlags flags);

}  // namespace kolibra::app

// Which Qt platform the program starts on, decided before Qt reads the environment, and the one
// line that says why no window can be opened when none will do.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace kolibra::app {

// What the program found at the display a platform would connect to.
enum class DisplayAnswer {
  kUnset,         // DISPLAY or WAYLAND_DISPLAY is not set (or empty)
  kNoRuntimeDir,  // WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, which is not set
  kNoServer,      // nothing listens there
  kBroken,        // a Wayland socket accepted the connection and closed it, or never answered
  kAnswers,       // a server listens (X11) or answers a round trip (Wayland)
};

// The variables the choice depends on; empty values count as unset.
struct WindowSystemEnvironment {
  QByteArray qpa_platform;
  QByteArray display;
  QByteArray wayland_display;
  QByteArray runtime_dir;
};

struct WindowSystemChoice {
  // The value for QT_QPA_PLATFORM, entries separated by ";" as Qt tries them; empty when no
  // platform can show the window.
  QByteArray platform;
  // The line that says why, when `platform` is empty.
  QString refusal;
  // What answered at WAYLAND_DISPLAY, where a Wayland platform was asked for; kAnswers, unasked,
  // where X11 comes first.
  DisplayAnswer wayland = DisplayAnswer::kUnset;
};

// True for the platforms that show a window on a desktop: X11 (xcb) and Wayland ("wayland",
// "wayland-egl", ...). The others (offscreen, minimal, eglfs, linuxfb, vnc, ...) draw nowhere a
// user sees, take over the console, or listen on the network.
bool IsDesktopPlatform(const QByteArray& name);

// Asks the Wayland compositor at `wayland_display` (a socket name in `runtime_dir`, or a path)
// for one round trip.
using WaylandProbe = std::function<DisplayAnswer(const QByteArray& wayland_display, const QByteArray& runtime_dir)>;

// The platform list Qt is to try. Without QT_QPA_PLATFORM: X11 wherever DISPLAY is set (XWayland
// on a Wayland desktop: the frame without minimise and maximise, the centred position), Wayland
// after it where WAYLAND_DISPLAY is set too, and alone where only WAYLAND_DISPLAY is. A user's
// QT_QPA_PLATFORM keeps its order; entries that are no desktop platform, X11 without DISPLAY and
// a Wayland without a compositor answering (asked where no X11 comes first) are left out, so that Qt goes on to the
// next one instead of aborting, hanging or leaving the process without a window.
WindowSystemChoice ChooseWindowSystem(const WindowSystemEnvironment& environment, const WaylandProbe& probe_wayland);

// The line for a start-up in which Qt could start none of the platforms in `platform` (from
// ChooseWindowSystem), from what answered at DISPLAY (`x11`) and at WAYLAND_DISPLAY (`wayland`).
QString NoWindowSystemMessage(const WindowSystemEnvironment& environment, const QByteArray& platform, DisplayAnswer x11,
                              DisplayAnswer wayland);

// The line for a Wayland connection that broke while Qt set it up.
QString BrokenWaylandMessage(const WindowSystemEnvironment& environment);

// The probes of the real system (Linux only; elsewhere they report kAnswers). They connect to the
// socket only: the X11 one sends nothing, the Wayland one one round trip, bounded in time.
DisplayAnswer ProbeWayland(const QByteArray& wayland_display, const QByteArray& runtime_dir);
DisplayAnswer ProbeX11(const QByteArray& display);

// A QT_SCALE_FACTOR Qt can lay the window out with: a finite number from 0.1 to 10.
bool IsUsableScaleFactor(const QByteArray& value);

}  // namespace kolibra::app

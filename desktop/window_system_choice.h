// What the program starts with, decided before Qt reads the environment: the Qt platform, the
// scale factor, the arguments, and the lines that say what was ignored or why no window can be
// opened. A function of the environment and of what answers at the displays, nothing else.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kolibra::desktop {

// What the program found at the display a platform would connect to.
enum class DisplayAnswer {
  kUnset,         // DISPLAY or WAYLAND_DISPLAY is not set (or empty)
  kNoRuntimeDir,  // WAYLAND_DISPLAY names a socket in XDG_RUNTIME_DIR, which is not set
  kNoServer,      // nothing listens there
  kBadValue,      // DISPLAY is no display name libxcb can read
  kBroken,        // a Wayland socket accepted the connection and closed it
  kStalled,       // a server took the connection but did not answer within the time limit
  kRefused,       // the X server refused the connection (not authorised)
  kNoScreen,      // the X server has no screen of the number DISPLAY names
  kAnswers,       // a server answers (a Wayland round trip), or DISPLAY is to be tried by Qt
};

// The variables the choice depends on; empty values count as unset.
struct WindowSystemEnvironment {
  QByteArray qpa_platform;
  QByteArray display;
  QByteArray wayland_display;
  QByteArray runtime_dir;
};

// The probes of the displays, each bounded in time (display_probe.h has the real ones).
using WaylandProbe = std::function<DisplayAnswer(const QByteArray& wayland_display, const QByteArray& runtime_dir)>;
using X11Probe = std::function<DisplayAnswer(const QByteArray& display)>;

struct WindowSystemChoice {
  // The value for QT_QPA_PLATFORM, entries separated by ";" as Qt tries them; empty when no
  // platform can show the window.
  QByteArray platform;
  // The line that says why, when `platform` is empty.
  QString refusal;
  // What answered at WAYLAND_DISPLAY and at DISPLAY; kAnswers, unasked, for a Wayland that comes
  // after a usable X11, and kUnset where a platform was not asked for.
  DisplayAnswer wayland = DisplayAnswer::kUnset;
  DisplayAnswer x11 = DisplayAnswer::kUnset;
};

// The name of a QT_QPA_PLATFORM entry ("name:options"), in lower case: Qt finds its platform
// plugins by name regardless of case.
QByteArray PlatformName(const QByteArray& entry);

// True for the platforms that show a window on a desktop: X11 (xcb) and Wayland ("wayland",
// "wayland-egl", ...). The others (offscreen, minimal, eglfs, linuxfb, vnc, ...) draw nowhere a
// user sees, take over the console, or listen on the network. Takes a name from PlatformName().
bool IsDesktopPlatform(const QByteArray& name);

// The platform list Qt is to try. Without QT_QPA_PLATFORM: X11 wherever DISPLAY is set (XWayland
// on a Wayland desktop: the frame without minimise and maximise, the centred position), Wayland
// after it where WAYLAND_DISPLAY is set too, and alone where only WAYLAND_DISPLAY is. A user's
// QT_QPA_PLATFORM keeps its order. Left out: entries that are no desktop platform, an X11 whose
// server does not complete the connection set-up in time, and a Wayland whose compositor does not
// answer (asked where no answering X11 comes first); so that Qt goes on to the next one instead
// of aborting, hanging or leaving the process without a window.
WindowSystemChoice ChooseWindowSystem(const WindowSystemEnvironment& environment, const WaylandProbe& probe_wayland,
                                      const X11Probe& probe_x11);

// The line for a start-up in which Qt could start none of the platforms in `platform` (from
// ChooseWindowSystem), from what answered at DISPLAY (`x11`) and at WAYLAND_DISPLAY (`wayland`).
QString NoWindowSystemMessage(const WindowSystemEnvironment& environment, const QByteArray& platform, DisplayAnswer x11,
                              DisplayAnswer wayland);

// The line for a Wayland connection that broke while Qt set it up.
QString BrokenWaylandMessage(const WindowSystemEnvironment& environment);

// The line for a display lost while the window was open (the X server or compositor ended): the
// program ends with it and status 1.
QString LostDisplayMessage(const WindowSystemEnvironment& environment, bool wayland);

// The line for a start-up in which Qt started but the window system created no window.
QString NoWindowMessage();

// The line for a Windows start-up in which Qt could start no platform: the one QT_QPA_PLATFORM
// names is not there, or Qt's plugin for the Windows desktop cannot be loaded.
QString NoWindowsPlatformMessage(const QByteArray& qpa_platform);

// A QT_SCALE_FACTOR Qt can lay the window out with: a finite number from 0.1 to 10.
bool IsUsableScaleFactor(const QByteArray& value);

// A QT_SCREEN_SCALE_FACTORS Qt can lay the window out with: factors separated by ";", each
// usable as QT_SCALE_FACTOR, alone or after a screen's name and "=" (empty entries pass, as Qt
// skips them).
bool IsUsableScreenScaleFactors(const QByteArray& value);

// A QT_FONT_DPI Qt can lay the window out with: a whole number, as Qt reads it (decimal, or
// hexadecimal after 0x), from 10 to 960, the scale factors' range at 96 dots per inch.
bool IsUsableFontDpi(const QByteArray& value);

// All the program's start-up reads, and all it decides from that.
struct StartupEnvironment {
  QList<QByteArray> arguments;      // argv, the program's name first
  QByteArray scale_factor;          // QT_SCALE_FACTOR
  QByteArray screen_scale_factors;  // QT_SCREEN_SCALE_FACTORS
  QByteArray font_dpi;              // QT_FONT_DPI
  WindowSystemEnvironment window_system;
  // Whether the platform is chosen here (Linux); elsewhere the system has one window system.
  bool choose_platform = true;
};

struct StartupDecision {
  // The lines that say what is ignored, in this order: the arguments, the scale factor, the
  // screens' scale factors, the font DPI.
  QStringList notices;
  // Every argument is ignored, the toolkit gets none either (argc becomes 1): no -reverse,
  // -qwindowtitle, -qwindowgeometry or -stylesheet changes the window.
  bool drop_arguments = false;
  // A scale Qt cannot lay the window out with: nothing at all (QT_SCREEN_SCALE_FACTORS=1e9,
  // QT_FONT_DPI=2147483647) or a window of 32767 x 32767 pixels taking gigabytes
  // (QT_FONT_DPI=400000). Each such variable is dropped as a whole.
  bool drop_scale_factor = false;
  bool drop_screen_scale_factors = false;
  bool drop_font_dpi = false;
  // Where the platform is chosen: the choice; a non-empty refusal ends the start-up.
  WindowSystemChoice window_system;
};

StartupDecision DecideStartup(const StartupEnvironment& environment, const WaylandProbe& probe_wayland,
                              const X11Probe& probe_x11);

}  // namespace kolibra::desktop

// Start-up without a usable window system ends with one line on stderr and exit status 1, not
// with Qt's abort, a hang or a window nobody sees.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

#include "desktop/startup_capture.h"
#include "desktop/startup_watchdog.h"
#include "desktop/window_system_choice.h"

class QWindow;

namespace kolibra::desktop {

// Lives across the construction of the application object. Before it, it prepares what Qt will
// read, as DecideStartup() says from the environment: the platform (where none can show the
// window it prints the reason and exits with status 1 before Qt loads any), no QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS or QT_FONT_DPI Qt cannot lay out with, and no arguments (argc becomes
// 1), each ignored thing with one line.
// While Qt starts, a fatal "no platform plugin" or a Wayland connection that breaks ends the
// program with the one line for the environment and exit status 1. Everything else written to
// stderr meanwhile, Qt's messages and what the window system's libraries write themselves, is
// held (StartupCapture) and passed on in order by Started() or Shown(), or when the process ends
// before.
// From the choice of the platform until the event loop has shown the window, a watchdog bounds
// the start-up (startup_watchdog.h): whatever it waits on that does not answer ends it with one
// line and exit status 1. Once the window stands, a display that is lost (the X server or the
// compositor ended) ends the program with one line and status 1 too.
// One guard at a time: a second one, while the first lives, changes nothing and holds nothing.
class WindowSystemGuard {
 public:
  WindowSystemGuard(int& argc, char** argv);
  ~WindowSystemGuard();
  WindowSystemGuard(const WindowSystemGuard&) = delete;
  WindowSystemGuard& operator=(const WindowSystemGuard&) = delete;

  // The application stands: Qt's own handling of messages again, after the held ones.
  void Started();

  // The main window has been shown. A window system that let Qt start but created no window
  // (wine without a display) would leave the event loop waiting for nothing: then the program
  // prints NoWindowMessage() and exits with status 1. Otherwise as Started(), and the watchdog
  // ends once the event loop has handled what showing the window started.
  void Shown(const QWindow* window);

 private:
  static void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
  static void HandleRunningMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
  void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

  StartupCapture capture_;
  std::unique_ptr<StartupWatchdog> watchdog_;
  QtMessageHandler previous_ = nullptr;
  bool active_ = false;
  WindowSystemEnvironment environment_;
  WindowSystemChoice choice_;
};

}  // namespace kolibra::desktop

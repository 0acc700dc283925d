// Start-up without a usable window system ends with one line on stderr and exit status 1, not
// with Qt's abort.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QWindow;

namespace kolibra::app {

// The line for a start-up in which Qt could start no platform plugin, from the environment the
// program had: what is missing (a display, an answering display server, the platform named in
// QT_QPA_PLATFORM) and what to do. Empty values count as unset.
QString NoWindowSystemMessage(const QByteArray& qpa_platform, const QByteArray& display,
                              const QByteArray& wayland_display);

// Lives across the construction of the QApplication: Qt ends a start-up without a platform
// plugin with a fatal message, on which the guard prints NoWindowSystemMessage() for the current
// environment and exits with status 1. Other messages of the start-up are held back and passed on
// by Started(), so that a start-up that fails prints only the one line. No second connection to
// the display is opened.
// The line for a start-up in which Qt started but the window system created no window.
QString NoWindowMessage();

class WindowSystemGuard {
 public:
  WindowSystemGuard();
  ~WindowSystemGuard();
  WindowSystemGuard(const WindowSystemGuard&) = delete;
  WindowSystemGuard& operator=(const WindowSystemGuard&) = delete;

  // The application stands: Qt's own handling of messages again, after the held ones.
  void Started();

  // The main window has been shown. A window system that let Qt start but created no window
  // (wine without a display) would leave the event loop waiting for nothing: then the program
  // prints NoWindowMessage() and exits with status 1. Otherwise as Started().
  void Shown(const QWindow* window);

 private:
  QtMessageHandler previous_ = nullptr;
  bool active_ = false;
};

}  // namespace kolibra::app

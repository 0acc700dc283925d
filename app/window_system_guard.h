// Start-up without a usable window system ends with one line on stderr and exit status 1, not
// with Qt's abort, a hang or a window nobody sees.
#pragma once

#include <QString>
#include <QtGlobal>

class QWindow;

namespace kolibra::app {

// The line for a start-up in which Qt started but the window system created no window.
QString NoWindowMessage();

// Lives across the construction of the QApplication. Before it, it prepares what Qt will read:
// the platform (ChooseWindowSystem(); where none can show the window it prints the reason and
// exits with status 1 before Qt loads any), a QT_SCALE_FACTOR Qt cannot lay out with (ignored,
// with one line), and the arguments: the program reads none, and the toolkit gets none either
// (argc becomes 1, with one line naming the ignored ones), so that no -reverse, -qwindowtitle,
// -qwindowgeometry or -stylesheet changes the window.
// While Qt starts, a fatal "no platform plugin" or a Wayland connection that breaks ends the
// program with the one line for the environment and exit status 1. Qt's other messages, and what
// the window system's libraries write to stderr themselves, are held back and passed on by
// Started() or Shown(), so that a start-up that fails prints only the one line.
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
  // prints NoWindowMessage() and exits with status 1. Otherwise as Started().
  void Shown(const QWindow* window);

 private:
  QtMessageHandler previous_ = nullptr;
  bool active_ = false;
};

}  // namespace kolibra::app

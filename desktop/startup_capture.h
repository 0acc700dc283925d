// What the toolkit and the window system's libraries write while the program starts, held back
// so that a start-up that fails says one line only, and passed on in the order written once the
// window stands, or as soon as the process ends otherwise (exit, abort, a fatal signal).
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QMessageLogContext;

namespace kolibra::desktop {

class StartupCapture {
 public:
  // Begins to hold. One capture at a time: another one, while one holds, holds nothing and passes
  // everything on at once.
  StartupCapture();
  ~StartupCapture();  // Release()
  StartupCapture(const StartupCapture&) = delete;
  StartupCapture& operator=(const StartupCapture&) = delete;

  // One of Qt's messages, for `forward` (the handler Qt had before) to write: held with the rest.
  void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text, QtMessageHandler forward);

  // Passes on what was held, in order, and holds no more.
  void Release();

  // Ends the process with status 1 and `line` alone on stderr (on Windows also in a message box);
  // what was held is dropped. Not exit(): static destructors would run inside a half-built
  // application.
  [[noreturn]] void Refuse(const QString& line);

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

}  // namespace kolibra::desktop

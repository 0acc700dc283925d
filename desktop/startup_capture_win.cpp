#include <windows.h>

#include <QByteArray>
#include <QMessageLogContext>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "desktop/startup_capture.h"

namespace kolibra::desktop {

// Windows' libraries write nothing to stderr, which a GUI program shows nobody anyway: only Qt's
// messages are held.
struct StartupCapture::Held {
  struct Message {
    QtMsgType type;
    std::optional<QByteArray> category;  // none: the message had none
    QString text;
  };
  bool holding = true;
  QtMessageHandler forward = nullptr;
  std::vector<Message> messages;
};

StartupCapture::StartupCapture() : held_(std::make_unique<Held>()) {}

StartupCapture::~StartupCapture() { Release(); }

void StartupCapture::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text,
                          QtMessageHandler forward) {
  if (!held_->holding) {
    forward(type, context, text);
    return;
  }
  held_->forward = forward;
  std::optional<QByteArray> category;
  if (context.category) category = QByteArray(context.category);
  held_->messages.push_back({type, category, text});
}

void StartupCapture::Release() {
  if (!held_->holding) return;
  held_->holding = false;
  for (const Held::Message& message : held_->messages) {
    const char* category = message.category ? message.category->constData() : nullptr;
    held_->forward(message.type, QMessageLogContext(nullptr, 0, nullptr, category), message.text);
  }
  held_->messages.clear();
}

void StartupCapture::Refuse(const QString& line) {
  // Straight to the handle, before the box waits for an answer: the C runtime's stderr of a GUI
  // program reaches a file only at the end.
  const QByteArray text = line.toLocal8Bit().append('\n');
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.constData(), static_cast<DWORD>(text.size()), &written, nullptr);
  // A GUI program's stderr reaches nobody who started it from Explorer or the start menu.
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(line.utf16()), L"Kolibra",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
  std::_Exit(1);
}

}  // namespace kolibra::desktop

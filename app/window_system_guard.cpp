#include "app/window_system_guard.h"

#include <QMessageLogContext>
#include <QWindow>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kolibra::app {
namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

// One guard at a time, before the event loop: no other thread logs yet.
std::vector<HeldMessage> held_messages;
QtMessageHandler forward_to = nullptr;

void PassOnHeldMessages() {
  for (const HeldMessage& message : held_messages) {
    forward_to(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
  }
  held_messages.clear();
}

bool NamesDisplayPlatform(const QByteArray& qpa_platform) {
  // Qt's default: windows on Windows, xcb (or wayland in a Wayland session) elsewhere.
  if (qpa_platform.isEmpty()) return true;
  // QT_QPA_PLATFORM may list fallbacks, separated by ";", each with ":options".
  for (const QByteArray& entry : qpa_platform.split(';')) {
    const qsizetype colon = entry.indexOf(':');
    const QByteArray name = (colon < 0 ? entry : entry.left(colon)).trimmed();
#ifdef Q_OS_WIN
    if (name == "windows") return true;
#else
    if (name == "xcb" || name.startsWith("wayland")) return true;
#endif
  }
  return false;
}

void PrintAndExit(const QString& message) {
  const QByteArray line = message.toLocal8Bit();
  std::fprintf(stderr, "%s\n", line.constData());
  std::fflush(stderr);
  // Not exit(): static destructors would run inside the half-built QApplication.
  std::_Exit(1);
}

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's words for "no platform plugin could be initialized": any other fatal message keeps its
  // usual course.
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    PrintAndExit(NoWindowSystemMessage(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")));
  }
  if (type == QtFatalMsg) {
    PassOnHeldMessages();
    forward_to(type, context, text);
    return;
  }
  held_messages.push_back({type, QByteArray(context.category), text});
}

}  // namespace

QString NoWindowSystemMessage(const QByteArray& qpa_platform, const QByteArray& display,
                              const QByteArray& wayland_display) {
  const QString prefix = QStringLiteral("Kolibra cannot open its window: ");
#ifdef Q_OS_WIN
  const QString platforms = QStringLiteral("windows");
#else
  const QString platforms = QStringLiteral("xcb or wayland");
#endif
  if (!NamesDisplayPlatform(qpa_platform)) {
    return prefix + QStringLiteral("the Qt platform \"%1\" named in QT_QPA_PLATFORM is not available here; "
                                   "unset QT_QPA_PLATFORM or set it to %2.")
                        .arg(QString::fromLocal8Bit(qpa_platform), platforms);
  }
#ifdef Q_OS_WIN
  // Windows always has its window system: what failed is Qt's plugin for it.
  Q_UNUSED(display);
  Q_UNUSED(wayland_display);
  return prefix + QStringLiteral("Qt's plugin for the Windows desktop, platforms\\qwindows.dll beside the "
                                 "program, cannot be loaded; install Kolibra again.");
#else
  if (display.isEmpty() && wayland_display.isEmpty()) {
    return prefix + QStringLiteral("no graphical display, neither DISPLAY nor WAYLAND_DISPLAY is set; "
                                   "start it from a desktop session, or set DISPLAY to a running X server.");
  }
  QStringList tried;
  if (!display.isEmpty()) tried << QStringLiteral("DISPLAY=%1").arg(QString::fromLocal8Bit(display));
  if (!wayland_display.isEmpty()) tried << QStringLiteral("WAYLAND_DISPLAY=%1").arg(QString::fromLocal8Bit(wayland_display));
  return prefix + QStringLiteral("no display server answers at %1; start one there, or set %2 to a running one.")
                      .arg(tried.join(QStringLiteral(" or ")),
                           display.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY") : QStringLiteral("DISPLAY"));
#endif
}

QString NoWindowMessage() {
  return QStringLiteral("Kolibra cannot open its window: the window system did not create it.");
}

WindowSystemGuard::WindowSystemGuard() : previous_(qInstallMessageHandler(HoldStartupMessage)), active_(true) {
  forward_to = previous_;
}

WindowSystemGuard::~WindowSystemGuard() { Started(); }

void WindowSystemGuard::Shown(const QWindow* window) {
  if (active_ && (!window || !window->handle())) PrintAndExit(NoWindowMessage());
  Started();
}

void WindowSystemGuard::Started() {
  if (!active_) return;
  active_ = false;
  qInstallMessageHandler(previous_);
  PassOnHeldMessages();
}

}  // namespace kolibra::app

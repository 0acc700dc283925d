#include "app/window_system_guard.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/window_system_choice.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kolibra::app {
namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

// One guard at a time, before the event loop: no other thread logs yet, except Qt's Wayland
// thread, whose only message here is the broken connection that ends the program.
std::vector<HeldMessage> held_messages;
QtMessageHandler forward_to = nullptr;
WindowSystemEnvironment environment;
QByteArray chosen_platform;
DisplayAnswer wayland_answer = DisplayAnswer::kUnset;

// libxcb and libwayland write their complaints to stderr themselves; while Qt starts they go to
// a file instead, passed on once the application stands.
#ifdef Q_OS_LINUX
int saved_stderr = -1;
std::FILE* captured = nullptr;
#endif

void BeginCapture() {
#ifdef Q_OS_LINUX
  captured = std::tmpfile();
  if (!captured) return;
  std::fflush(stderr);
  saved_stderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved_stderr < 0 || ::dup2(::fileno(captured), 2) < 0) {
    if (saved_stderr >= 0) ::close(saved_stderr);
    saved_stderr = -1;
    std::fclose(captured);
    captured = nullptr;
  }
#endif
}

void EndCapture() {
#ifdef Q_OS_LINUX
  if (saved_stderr < 0) return;
  std::fflush(stderr);
  ::dup2(saved_stderr, 2);
  ::close(saved_stderr);
  saved_stderr = -1;
  char buffer[1024];  // under a page: every frame of a page or more would need stack clash probes
  if (std::fseek(captured, 0, SEEK_SET) == 0) {
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, captured)) > 0;) std::fwrite(buffer, 1, n, stderr);
  }
  std::fflush(stderr);
  std::fclose(captured);
  captured = nullptr;
#endif
}

// The one line of a start-up that fails, on the real stderr, and the end: not exit(), as static
// destructors would run inside the half-built QApplication.
[[noreturn]] void Refuse(const QString& line) {
  const QByteArray text = line.toLocal8Bit() + '\n';
#ifdef Q_OS_LINUX
  const int fd = saved_stderr >= 0 ? saved_stderr : 2;
  for (qsizetype done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.constData() + done, static_cast<std::size_t>(text.size() - done));
    if (n <= 0) break;
    done += n;
  }
#else
  std::fputs(text.constData(), stderr);
  std::fflush(stderr);
#endif
  std::_Exit(1);
}

void PassOnHeldMessages() {
  for (const HeldMessage& message : held_messages) {
    forward_to(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
  }
  held_messages.clear();
}

#ifdef Q_OS_WIN
// Windows always has its window system: what failed is the platform named, or Qt's plugin for it.
QString NoWindowsPlatformMessage(const QByteArray& qpa_platform) {
  const QString prefix = QStringLiteral("Kolibra cannot open its window: ");
  bool names_windows = qpa_platform.isEmpty();
  for (const QByteArray& entry : qpa_platform.split(';')) {
    const qsizetype colon = entry.indexOf(':');
    names_windows = names_windows || (colon < 0 ? entry : entry.left(colon)).trimmed() == "windows";
  }
  if (!names_windows) {
    return prefix + QStringLiteral(
                        "the Qt platform \"%1\" named in QT_QPA_PLATFORM is not available here; "
                        "unset QT_QPA_PLATFORM or set it to windows.")
                        .arg(QString::fromLocal8Bit(qpa_platform));
  }
  return prefix + QStringLiteral(
                      "Qt's plugin for the Windows desktop, platforms\\qwindows.dll beside the "
                      "program, cannot be loaded; install Kolibra again.");
}
#endif

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's words for "no platform plugin could be initialized": any other fatal message keeps its
  // usual course.
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
#ifdef Q_OS_WIN
    Refuse(NoWindowsPlatformMessage(qgetenv("QT_QPA_PLATFORM")));
#endif
    // Asked again: after X11, the Wayland compositor was not asked before.
    const DisplayAnswer wayland = wayland_answer == DisplayAnswer::kAnswers
                                      ? ProbeWayland(environment.wayland_display, environment.runtime_dir)
                                      : wayland_answer;
    Refuse(NoWindowSystemMessage(environment, chosen_platform, ProbeX11(environment.display), wayland));
  }
  // Qt's Wayland platform ends the process by itself after these, before anything is shown.
  if (text.startsWith(QLatin1String("The Wayland connection broke")) ||
      text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))) {
    Refuse(BrokenWaylandMessage(environment));
  }
  if (type == QtFatalMsg) {
    EndCapture();
    PassOnHeldMessages();
    forward_to(type, context, text);
    return;
  }
  held_messages.push_back({type, QByteArray(context.category), text});
}

void IgnoreArguments(int& argc, char** argv) {
  if (argc <= 1) return;
  QByteArray ignored;
  for (int i = 1; i < argc; ++i) ignored += QByteArray(" ") + argv[i];
  std::fprintf(stderr, "Kolibra takes no arguments; ignored:%s\n", ignored.constData());
  argc = 1;
}

void CheckScaleFactor() {
  const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
  if (factor.isEmpty() || IsUsableScaleFactor(factor)) return;
  std::fprintf(stderr, "Kolibra ignores QT_SCALE_FACTOR=%s: not a number from 0.1 to 10.\n", factor.constData());
  qunsetenv("QT_SCALE_FACTOR");
}

}  // namespace

QString NoWindowMessage() {
  return QStringLiteral("Kolibra cannot open its window: the window system did not create it.");
}

WindowSystemGuard::WindowSystemGuard(int& argc, char** argv)
    : previous_(qInstallMessageHandler(HoldStartupMessage)), active_(true) {
  forward_to = previous_;
  BeginCapture();
  IgnoreArguments(argc, argv);
  CheckScaleFactor();
#ifdef Q_OS_LINUX
  environment = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                 qgetenv("XDG_RUNTIME_DIR")};
  const WindowSystemChoice choice = ChooseWindowSystem(environment, ProbeWayland);
  if (choice.platform.isEmpty()) Refuse(choice.refusal);
  chosen_platform = choice.platform;
  wayland_answer = choice.wayland;
  qputenv("QT_QPA_PLATFORM", chosen_platform);
#endif
}

WindowSystemGuard::~WindowSystemGuard() { Started(); }

void WindowSystemGuard::Shown(const QWindow* window) {
  if (active_ && (!window || !window->handle())) Refuse(NoWindowMessage());
  Started();
}

void WindowSystemGuard::Started() {
  if (!active_) return;
  active_ = false;
  qInstallMessageHandler(previous_);
  EndCapture();
  PassOnHeldMessages();
}

}  // namespace kolibra::app

#include "desktop/window_system_guard.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMessageLogContext>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "desktop/display_probe.h"

namespace kolibra::desktop {
namespace {

// The guard that handles Qt's messages, reached by the handler, which takes no argument.
std::atomic<WindowSystemGuard*>& ActiveGuard() {
  static std::atomic<WindowSystemGuard*> active{nullptr};
  return active;
}

// While the window stands: the environment its display was found by, and the handler before.
struct Running {
  WindowSystemEnvironment environment;
  QtMessageHandler previous = nullptr;
};
Running& RunningState() {
  static Running running;
  return running;
}

}  // namespace

WindowSystemGuard::WindowSystemGuard(int& argc, char** argv) {
  WindowSystemGuard* none = nullptr;
  if (!ActiveGuard().compare_exchange_strong(none, this)) return;
  active_ = true;
  previous_ = qInstallMessageHandler(HandleMessage);
  environment_ = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                  qgetenv("XDG_RUNTIME_DIR")};
  StartupEnvironment startup;
  startup.scale_factor = qgetenv("QT_SCALE_FACTOR");
  startup.screen_scale_factors = qgetenv("QT_SCREEN_SCALE_FACTORS");
  startup.font_dpi = qgetenv("QT_FONT_DPI");
  startup.window_system = environment_;
  startup.choose_platform = ChoosesPlatform();
  for (int i = 0; i < argc; ++i) startup.arguments << QByteArray(argv[i]);
  const StartupDecision decision = DecideStartup(startup, ProbeWayland, ProbeX11);
  for (const QString& notice : decision.notices) std::fprintf(stderr, "%s\n", notice.toLocal8Bit().constData());
  if (decision.drop_arguments) argc = 1;
  if (decision.drop_scale_factor) qunsetenv("QT_SCALE_FACTOR");
  if (decision.drop_screen_scale_factors) qunsetenv("QT_SCREEN_SCALE_FACTORS");
  if (decision.drop_font_dpi) qunsetenv("QT_FONT_DPI");
  if (!ChoosesPlatform()) {
    if (!CanLoadPlatformPlugin(environment_.qpa_platform))
      capture_.Refuse(NoWindowsPlatformMessage(environment_.qpa_platform));
    return;
  }
  choice_ = decision.window_system;
  if (choice_.platform.isEmpty()) capture_.Refuse(choice_.refusal);
  qputenv("QT_QPA_PLATFORM", choice_.platform);
  // The probes above have deadlines of their own; from here on Qt connects on its own.
  watchdog_ = std::make_unique<StartupWatchdog>(StartupWatchdog::FromProcess(),
                                                [this](const QString& line) { capture_.Refuse(line); });
}

WindowSystemGuard::~WindowSystemGuard() {
  Started();
  watchdog_.reset();
}

void WindowSystemGuard::Shown(const QWindow* window) {
  if (active_ && (!window || !window->handle())) capture_.Refuse(NoWindowMessage());
  Started();
  // Showing the window sends requests whose answers, and the first paint, the event loop handles;
  // the accessibility bridge connects meanwhile. Once all that is handled, the start-up is over.
  if (watchdog_) QTimer::singleShot(0, QCoreApplication::instance(), [this] { watchdog_->Stop(); });
}

void WindowSystemGuard::Started() {
  if (!active_) return;
  active_ = false;
  if (ChoosesPlatform()) {
    RunningState() = {environment_, previous_};
    qInstallMessageHandler(HandleRunningMessage);
  } else {
    qInstallMessageHandler(previous_);
  }
  capture_.Release();
  ActiveGuard().store(nullptr);
}

void WindowSystemGuard::HandleRunningMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's platforms end the event loop (X11) or the process (Wayland) after these, each with its
  // English line and, for X11, exit status 0 from an ordinary return.
  const bool x11 = text.startsWith(QLatin1String("The X11 connection broke"));
  const bool wayland = text.startsWith(QLatin1String("The Wayland connection broke")) ||
                       text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
  if (x11 || wayland) {
    const QByteArray line = LostDisplayMessage(RunningState().environment, wayland).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (RunningState().previous) {
    RunningState().previous(type, context, text);
  } else {
    std::fputs(qFormatLogMessage(type, context, text).toLocal8Bit().append('\n').constData(), stderr);
  }
}

void WindowSystemGuard::HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (WindowSystemGuard* guard = ActiveGuard().load()) guard->Handle(type, context, text);
}

void WindowSystemGuard::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt's words for "no platform plugin could be initialized": any other fatal message keeps its
  // usual course.
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    if (!ChoosesPlatform()) capture_.Refuse(NoWindowsPlatformMessage(environment_.qpa_platform));
    // Asked again, as a client: why X11 let Qt not in; and the compositor, where it was not
    // asked before because X11 came first.
    const DisplayAnswer x11 = choice_.x11 == DisplayAnswer::kAnswers ? ExamineX11(environment_.display) : choice_.x11;
    const DisplayAnswer wayland = choice_.wayland == DisplayAnswer::kAnswers
                                      ? ProbeWayland(environment_.wayland_display, environment_.runtime_dir)
                                      : choice_.wayland;
    capture_.Refuse(NoWindowSystemMessage(environment_, choice_.platform, x11, wayland));
  }
  // Qt's Wayland platform ends the process by itself after these, before anything is shown.
  if (text.startsWith(QLatin1String("The Wayland connection broke")) ||
      text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))) {
    // Where X11 came first, Qt tried it and could not connect: why, is asked now.
    if (PlatformName(choice_.platform.split(';').value(0)) == "xcb") {
      capture_.Refuse(NoWindowSystemMessage(environment_, choice_.platform, ExamineX11(environment_.display),
                                            DisplayAnswer::kBroken));
    }
    capture_.Refuse(BrokenWaylandMessage(environment_));
  }
  // Qt aborts after a fatal message: everything before it first, then the message itself.
  if (type == QtFatalMsg) capture_.Release();
  capture_.Hold(type, context, text, previous_);
}

}  // namespace kolibra::desktop

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QMessageLogContext>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "desktop/startup_capture.h"

namespace kolibra::desktop {
namespace {

// The signals that end a process and leave it time to write: whatever it was told to hold reaches
// stderr first.
constexpr std::array kFatalSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
                                      SIGSYS,  SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

// stderr (file descriptor 2) itself is redirected into an anonymous file: libxcb, libwayland and
// GTK write there directly, and Qt's messages go the same way, so the order is the order written.
// The file is reached through descriptor 2 alone and the real stderr through one copy: the capture
// costs one descriptor.
struct StartupCapture::Held {
  int saved_stderr = -1;
  std::array<struct sigaction, kFatalSignals.size()> previous{};

  // The capture that holds, reached by the exit and signal handlers, which take no argument: the
  // one process-wide state, claimed by one capture at a time.
  static std::atomic<Held*>& Active() {
    static std::atomic<Held*> active{nullptr};
    return active;
  }

  // Async-signal-safe: descriptors only. Read from descriptor 2, the held file, and written to the
  // real stderr, which then becomes descriptor 2 again.
  void PassOn() const {
    char buffer[1024];  // under a page: every frame of a page or more would need stack clash probes
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(2, buffer, sizeof buffer, at);
      if (n <= 0) break;
      WriteAll(saved_stderr, buffer, static_cast<std::size_t>(n));
      at += n;
    }
    ::dup2(saved_stderr, 2);
  }

  void RestoreSignals() const {
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &previous[i], nullptr);
  }

  void Close() {
    ::close(saved_stderr);
    saved_stderr = -1;
  }

  static void AtExit() {
    if (Held* held = Active().exchange(nullptr)) held->PassOn();
  }

  static void OnFatalSignal(int signal) {
    if (Held* held = Active().exchange(nullptr)) {
      held->PassOn();
      held->RestoreSignals();
    } else {
      std::signal(signal, SIG_DFL);
    }
    // Blocked while this handler runs: delivered to the previous handling as it returns.
    ::raise(signal);
  }
};

StartupCapture::StartupCapture() : held_(std::make_unique<Held>()) {
  Held& held = *held_;
  std::fflush(stderr);
  held.saved_stderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (held.saved_stderr < 0) return;
  const int file = ::memfd_create("kolibra-start-up", MFD_CLOEXEC);
  Held* none = nullptr;
  if (file < 0 || !Held::Active().compare_exchange_strong(none, &held)) {
    if (file >= 0) ::close(file);
    held.Close();
    return;
  }
  const bool redirected = ::dup2(file, 2) == 2;
  ::close(file);
  if (!redirected) {
    Held::Active().store(nullptr);
    held.Close();
    return;
  }
  static const bool at_exit = std::atexit(Held::AtExit) == 0;
  static_cast<void>(at_exit);
  struct sigaction action = {};
  action.sa_handler = Held::OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &action, &held.previous[i]);
}

StartupCapture::~StartupCapture() { Release(); }

void StartupCapture::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text,
                          QtMessageHandler forward) {
  // Qt's handler writes to stderr, which is the capture's file while it holds.
  if (forward) {
    forward(type, context, text);
  } else {
    std::fputs(qFormatLogMessage(type, context, text).toLocal8Bit().append('\n').constData(), stderr);
  }
}

void StartupCapture::Release() {
  Held* held = held_.get();
  if (!Held::Active().compare_exchange_strong(held, nullptr)) return;
  held_->RestoreSignals();
  std::fflush(stderr);
  held_->PassOn();
  held_->Close();
}

void StartupCapture::Refuse(const QString& line) {
  const QByteArray text = line.toLocal8Bit() + '\n';
  Held* held = held_.get();
  if (Held::Active().compare_exchange_strong(held, nullptr)) ::dup2(held_->saved_stderr, 2);
  WriteAll(2, text.constData(), static_cast<std::size_t>(text.size()));
  std::_Exit(1);
}

}  // namespace kolibra::desktop

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>
#include <cerrno>
#include <cstdlib>

#include "desktop/descriptors.h"

namespace kolibra::desktop {
namespace {

// What the window needs besides the drawing threads, with room for a session bus, the
// accessibility bus and an input method.
constexpr int kWindowDescriptors = 16;

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = ::open("/dev/null", O_RDWR);  // the lowest free number: fd itself
    if (null >= 0 && null != fd) ::close(null);
  }
}

// The lowest limit under which `wanted` descriptor numbers are free. Numbers at or above the
// limit that are open (inherited, or stdin, stdout and stderr under a limit below 3) take none
// of its room.
int LimitLeaving(int wanted) {
  int fd = 0;
  for (int free = 0; free < wanted; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0) ++free;
  }
  return fd;
}

}  // namespace

void PrepareDescriptors() {
  OpenClosedStandardDescriptors();
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t soft = limit.rlim_cur;  // RLIM_INFINITY is the largest value
  if (const int needed = LimitLeaving(kStartupDescriptors); soft < static_cast<rlim_t>(needed)) {
    const QByteArray line = QStringLiteral(
                                "Kolibra kann sein Fenster nicht öffnen: die Grenze für offene Dateien (ulimit -n) "
                                "ist %1, Kolibra braucht mindestens %2.\n")
                                .arg(static_cast<qulonglong>(soft))
                                .arg(needed)
                                .toLocal8Bit();
    for (const char *at = line.constData(), *end = at + line.size(); at < end;) {
      const ssize_t n = ::write(2, at, static_cast<std::size_t>(end - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += n;
    }
    std::_Exit(1);  // not exit(): nothing of the program's has started that would need ending
  }
  if (soft < static_cast<rlim_t>(LimitLeaving(kWindowDescriptors + QThread::idealThreadCount()))) {
    // Qt 6.8 takes its drawing threads from a pool of its own, which this switches off; Qt 6.4
    // from the global one, which keeps at least one thread.
    qputenv("QT_NO_GUI_THREADPOOL", "1");
    QThreadPool::globalInstance()->setMaxThreadCount(1);
  }
}

}  // namespace kolibra::desktop

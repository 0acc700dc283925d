#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "desktop/startup_watchdog.h"

namespace kolibra::desktop {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kTick{50};
// Under this much processor time per tick the process did nothing of its own.
constexpr std::chrono::nanoseconds kWorkPerTick = kTick / 10;

QByteArray ReadSmall(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // On the heap: a frame of a page or more would need stack clash probes.
  QByteArray data(4096, '\0');
  const ssize_t n = ::read(fd, data.data(), static_cast<std::size_t>(data.size()));
  ::close(fd);
  data.truncate(n > 0 ? n : 0);
  return data;
}

std::vector<pid_t> Threads() {
  std::vector<pid_t> threads;
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return threads;
  while (const dirent* entry = ::readdir(tasks)) {
    const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (tid > 0) threads.push_back(tid);
  }
  ::closedir(tasks);
  return threads;
}

// The thread's state letter (R running or ready, S sleeping, D uninterruptible, ...); after the
// name in parentheses, which may hold anything.
char StateOf(pid_t tid) {
  const QByteArray stat = ReadSmall("/proc/self/task/" + QByteArray::number(tid) + "/stat");
  const qsizetype close = stat.lastIndexOf(')');
  return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : '?';
}

std::chrono::nanoseconds ProcessorTime() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

bool IsOneOf(long number, std::initializer_list<long> numbers) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The descriptors a thread blocked in the kernel waits on: the one it reads, the ones it polls,
// or those its epoll instance watches.
std::vector<int> WaitedOn(pid_t tid) {
  const QList<QByteArray> fields =
      ReadSmall("/proc/self/task/" + QByteArray::number(tid) + "/syscall").simplified().split(' ');
  std::vector<int> fds;
  if (fields.size() < 3) return fds;  // "running", or no system call
  const long number = fields[0].toLong();
  const auto argument = [&](int i) { return fields.value(i + 1).toULongLong(nullptr, 16); };
  const std::initializer_list<long> reads = {SYS_read, SYS_readv, SYS_recvfrom, SYS_recvmsg};
  const std::initializer_list<long> polls = {
#ifdef SYS_poll
      SYS_poll,
#endif
      SYS_ppoll};
  const std::initializer_list<long> epolls = {
#ifdef SYS_epoll_wait
      SYS_epoll_wait,
#endif
      SYS_epoll_pwait};
  if (IsOneOf(number, reads)) {
    fds.push_back(static_cast<int>(argument(0)));
  } else if (IsOneOf(number, polls)) {
    // The thread's own array, read safely: it may return and reuse that memory meanwhile.
    std::vector<pollfd> polled(std::min<std::size_t>(argument(1), 256));
    iovec local{polled.data(), polled.size() * sizeof(pollfd)};
    // An address only the kernel reads, by number: nothing here dereferences it.
    iovec remote{reinterpret_cast<void*>(argument(0)), local.iov_len};  // NOLINT(performance-no-int-to-ptr)
    if (::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(local.iov_len)) {
      for (const pollfd& entry : polled) fds.push_back(entry.fd);
    }
  } else if (IsOneOf(number, epolls)) {
    const QByteArray info = ReadSmall("/proc/self/fdinfo/" + QByteArray::number(argument(0)));
    for (const QByteArray& line : info.split('\n')) {
      if (line.startsWith("tfd:")) fds.push_back(line.mid(4).trimmed().split(' ').value(0).toInt());
    }
  }
  return fds;
}

std::optional<Endpoint> PeerOf(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (fd < 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
  if (address.ss_family == AF_UNIX) {
    const auto& unix_address = reinterpret_cast<const sockaddr_un&>(address);
    const auto size = static_cast<qsizetype>(length) - static_cast<qsizetype>(offsetof(sockaddr_un, sun_path));
    if (size <= 0) return std::nullopt;
    if (unix_address.sun_path[0] == '\0') return Endpoint{'@' + QByteArray(unix_address.sun_path + 1, size - 1)};
    return Endpoint{QByteArray(unix_address.sun_path)};
  }
  if (address.ss_family == AF_INET) return Endpoint{{}, ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port)};
  if (address.ss_family == AF_INET6)
    return Endpoint{{}, ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)};
  return std::nullopt;
}

// Bytes sent on the socket that its peer has not read: a stopped peer leaves them there.
bool Unread(int fd) {
  int queued = 0;
  return ::ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0;
}

// The root window's AT_SPI_BUS, where Qt finds the accessibility bus without AT_SPI_BUS_ADDRESS.
// Read only once the start-up waits on something it cannot name (Qt's own connection is open
// then: this one's end is no server's last client leaving), and given up after a second, as the
// X server may be what does not answer.
QByteArray RootAccessibilityBus(const QByteArray& display) {
  if (display.isEmpty()) return {};
  auto found = std::make_shared<std::promise<QByteArray>>();
  std::future<QByteArray> answer = found->get_future();
  std::thread([found, display] {
    QByteArray value;
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (!xcb_connection_has_error(connection)) {
      static constexpr char kName[] = "AT_SPI_BUS";
      xcb_intern_atom_reply_t* atom =
          xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
      const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
      if (atom && atom->atom != XCB_ATOM_NONE && screen) {
        xcb_get_property_reply_t* property =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024),
                                   nullptr);
        if (property) {
          value = QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                             xcb_get_property_value_length(property));
        }
        std::free(property);
      }
      std::free(atom);
    }
    xcb_disconnect(connection);
    found->set_value(value);
  }).detach();
  return answer.wait_for(std::chrono::seconds(1)) == std::future_status::ready ? answer.get() : QByteArray();
}

// ibus's address: IBUS_ADDRESS, else the lines IBUS_ADDRESS= of the address files ibus writes for
// each display under the user's configuration folder.
QList<QByteArray> InputMethodAddresses() {
  if (!qgetenv("IBUS_ADDRESS").isEmpty()) return {qgetenv("IBUS_ADDRESS")};
  QByteArray config = qgetenv("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = qgetenv("HOME") + "/.config";
  QList<QByteArray> addresses;
  const QDir folder(QString::fromLocal8Bit(config + "/ibus/bus"));
  for (const QString& name : folder.entryList(QDir::Files)) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.startsWith("IBUS_ADDRESS=")) addresses << line.mid(13).trimmed();
    }
  }
  return addresses;
}

}  // namespace

struct StartupWatchdog::Watch {
  SessionEnvironment environment;
  Refuse refuse;
  pid_t start_up = 0;
  std::mutex mutex;
  std::condition_variable woken;
  bool stop = false;
  bool looked_further = false;
  std::thread thread;

  // The addresses that cost more than a look at the environment, found once it is needed.
  void LookFurther() {
    looked_further = true;
    if (environment.accessibility_bus.isEmpty())
      environment.accessibility_bus = RootAccessibilityBus(environment.display);
    if (environment.input_method.isEmpty()) environment.input_method = InputMethodAddresses();
  }

  // What the waiting threads wait on that the environment names, the start-up's own thread
  // first; kUnknown where nothing it can name.
  SessionService WaitedFor() {
    struct Candidate {
      SessionService service;
      bool start_up_thread;
      bool unread;
    };
    std::vector<Candidate> candidates;
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    for (const pid_t tid : Threads()) {
      if (tid == self) continue;
      for (const int fd : WaitedOn(tid)) {
        const std::optional<Endpoint> peer = PeerOf(fd);
        if (!peer) continue;
        SessionService service = ServiceAt(*peer, environment);
        if (service == SessionService::kUnknown && !looked_further) {
          LookFurther();
          service = ServiceAt(*peer, environment);
        }
        if (service != SessionService::kUnknown) candidates.push_back({service, tid == start_up, Unread(fd)});
      }
    }
    // The start-up's own thread waits on the service itself; else a helper of Qt's waits for it
    // (the D-Bus thread, which watches every bus at once): the one left with unread requests, else
    // the most particular (a bus for one purpose before the session bus, which each needs first,
    // and the display, which Qt's event thread always watches, last).
    const auto rank = [](const Candidate& candidate) {
      return std::make_tuple(!candidate.start_up_thread, !candidate.unread,
                             static_cast<int>(kOrder(candidate.service)));
    };
    const auto best = std::min_element(candidates.begin(), candidates.end(),
                                       [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    return best == candidates.end() ? SessionService::kUnknown : best->service;
  }

  static int kOrder(SessionService service) {
    switch (service) {
      case SessionService::kAccessibilityBus: return 0;
      case SessionService::kInputMethod: return 1;
      case SessionService::kSessionManager: return 2;
      case SessionService::kSessionBus: return 3;
      case SessionService::kWayland: return 4;
      case SessionService::kX11: return 5;
      case SessionService::kUnknown: return 6;
    }
    return 6;
  }

  // Whether the process did anything of its own since the last tick.
  static bool Working(pid_t self, std::chrono::nanoseconds used) {
    if (used >= kWorkPerTick) return true;
    for (const pid_t tid : Threads()) {
      if (tid == self) continue;
      const char state = StateOf(tid);
      if (state == 'R' || state == 'D') return true;
    }
    return false;
  }

  // True once the watch is to stop. The lock is held only for the wait: the tick's reading of
  // /proc happens without it.
  bool WaitOneTick() {
    std::unique_lock lock(mutex);
    return woken.wait_for(lock, kTick, [this] { return stop; });
  }

  void Run() {
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    const milliseconds shortest = WaitLimit(SessionService::kX11);
    milliseconds waited{0};
    std::chrono::nanoseconds last = ProcessorTime();
    while (!WaitOneTick()) {
      const std::chrono::nanoseconds now = ProcessorTime();
      // A tick of work takes back ten of waiting: a start-up that works now and then waits for
      // no peer, while one that waits is not let off by a stray wake-up (a signal, a timer).
      waited = Working(self, now - last) ? std::max(milliseconds(0), waited - 10 * kTick) : waited + kTick;
      last = now;
      if (waited < shortest) continue;
      const SessionService service = WaitedFor();
      if (waited >= WaitLimit(service)) refuse(NotAnsweringMessage(service, environment));
    }
  }
};

StartupWatchdog::StartupWatchdog(SessionEnvironment environment, Refuse refuse) : watch_(std::make_unique<Watch>()) {
  watch_->environment = std::move(environment);
  watch_->refuse = std::move(refuse);
  watch_->start_up = static_cast<pid_t>(::syscall(SYS_gettid));
  watch_->thread = std::thread([watch = watch_.get()] { watch->Run(); });
  // By its name a look at the process tells whether the start-up is still being watched.
  ::pthread_setname_np(watch_->thread.native_handle(), "kolibra-watch");
}

StartupWatchdog::~StartupWatchdog() { Stop(); }

void StartupWatchdog::Stop() {
  if (!watch_->thread.joinable()) return;
  {
    const std::lock_guard lock(watch_->mutex);
    watch_->stop = true;
  }
  watch_->woken.notify_all();
  watch_->thread.join();
}

SessionEnvironment StartupWatchdog::FromProcess() {
  return {qgetenv("DISPLAY"),
          qgetenv("WAYLAND_DISPLAY"),
          qgetenv("XDG_RUNTIME_DIR"),
          qgetenv("DBUS_SESSION_BUS_ADDRESS"),
          qgetenv("AT_SPI_BUS_ADDRESS"),
          qgetenv("SESSION_MANAGER"),
          {}};
}

}  // namespace kolibra::desktop

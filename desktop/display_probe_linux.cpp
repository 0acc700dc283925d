#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QtGlobal>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "desktop/display_probe.h"

namespace kolibra::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// A server answers within milliseconds; one that has not after this long has stopped (a stopped
// or hanging process still takes connections into its backlog). Two probes stay within 5 s.
constexpr std::chrono::milliseconds kAnswerLimit{2500};
constexpr std::chrono::milliseconds kRetryPause{20};

// One connection to a display server, every step of it within one deadline.
class Connection {
 public:
  explicit Connection(Clock::time_point deadline) : deadline_(deadline) {}
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // kAnswers once connected; kNoServer where nothing listens, kStalled where the connection is
  // neither taken nor refused in time.
  DisplayAnswer Connect(int family, const sockaddr* address, socklen_t length) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return DisplayAnswer::kNoServer;
    if (::connect(fd_, address, length) == 0) return DisplayAnswer::kAnswers;
    if (errno != EINPROGRESS && errno != EAGAIN) return DisplayAnswer::kNoServer;
    if (!Wait(POLLOUT)) return DisplayAnswer::kStalled;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return DisplayAnswer::kNoServer;
    return DisplayAnswer::kAnswers;
  }

  DisplayAnswer ConnectUnix(const QByteArray& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    if (static_cast<std::size_t>(path.size()) + offset >= sizeof address.sun_path) return DisplayAnswer::kNoServer;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               static_cast<std::size_t>(path.size()) + (abstract ? 0 : 1));
    return Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
  }

  // kAnswers once all of `data` is sent; kBroken where the server closed, kStalled past the deadline.
  DisplayAnswer Send(const QByteArray& data) {
    for (qsizetype done = 0; done < data.size();) {
      if (!Wait(POLLOUT)) return DisplayAnswer::kStalled;
      const ssize_t n =
          ::send(fd_, data.constData() + done, static_cast<std::size_t>(data.size() - done), MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return DisplayAnswer::kBroken;
      done += n;
    }
    return DisplayAnswer::kAnswers;
  }

  // Exactly `size` bytes, or kBroken (closed before) or kStalled (not all in time).
  DisplayAnswer Receive(qsizetype size, QByteArray& data) {
    data.resize(size);
    for (qsizetype done = 0; done < size;) {
      if (!Wait(POLLIN)) return DisplayAnswer::kStalled;
      const ssize_t n = ::recv(fd_, data.data() + done, static_cast<std::size_t>(size - done), 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return DisplayAnswer::kBroken;
      done += n;
    }
    return DisplayAnswer::kAnswers;
  }

 private:
  bool Wait(short events) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{fd_, events, 0};
      const int n = ::poll(&ready, 1, static_cast<int>(left));
      if (n > 0) return true;
      if (n == 0 || errno != EINTR) return false;
    }
  }

  int fd_ = -1;
  Clock::time_point deadline_;
};

// DISPLAY is "[host]:number[.screen]" (host empty or "unix" for the local socket).
struct X11Address {
  QByteArray host;
  QByteArray number;
  int screen = 0;
};

std::optional<X11Address> ParseDisplay(const QByteArray& display) {
  const qsizetype colon = display.lastIndexOf(':');
  if (colon < 0) return std::nullopt;
  X11Address address{display.left(colon), {}, 0};
  const QList<QByteArray> parts = display.mid(colon + 1).split('.');
  bool is_number = false;
  const int number = parts.value(0).toInt(&is_number);
  if (!is_number || number < 0) return std::nullopt;
  address.number = QByteArray::number(number);
  if (parts.size() > 1 && !parts[1].isEmpty()) {
    address.screen = parts[1].toInt(&is_number);
    if (!is_number || address.screen < 0) return std::nullopt;
  }
  return address;
}

bool IsLocal(const X11Address& address) { return address.host.isEmpty() || address.host == "unix"; }

DisplayAnswer ConnectX11(Connection& connection, const X11Address& address) {
  if (IsLocal(address)) {
    const QByteArray socket = "/tmp/.X11-unix/X" + address.number;
    const DisplayAnswer abstract = connection.ConnectUnix(socket, true);
    return abstract == DisplayAnswer::kNoServer ? connection.ConnectUnix(socket, false) : abstract;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const QByteArray port = QByteArray::number(6000 + address.number.toInt());
  if (::getaddrinfo(address.host.constData(), port.constData(), &hints, &found) != 0) return DisplayAnswer::kNoServer;
  DisplayAnswer answer = DisplayAnswer::kNoServer;
  for (const addrinfo* at = found; at && answer == DisplayAnswer::kNoServer; at = at->ai_next)
    answer = connection.Connect(at->ai_family, at->ai_addr, at->ai_addrlen);
  ::freeaddrinfo(found);
  return answer;
}

void AppendCard16(QByteArray& data, std::size_t value) {
  data += static_cast<char>(value & 0xff);
  data += static_cast<char>((value >> 8) & 0xff);
}

void AppendPadded(QByteArray& data, const QByteArray& value) {
  data += value;
  data += QByteArray((4 - value.size() % 4) % 4, '\0');
}

// The X connection set-up request, least significant byte first.
QByteArray SetupRequest(std::uint16_t major, const QByteArray& auth_name, const QByteArray& auth_data) {
  QByteArray request("l\0", 2);
  AppendCard16(request, major);
  AppendCard16(request, 0);
  AppendCard16(request, static_cast<std::size_t>(auth_name.size()));
  AppendCard16(request, static_cast<std::size_t>(auth_data.size()));
  AppendCard16(request, 0);
  AppendPadded(request, auth_name);
  AppendPadded(request, auth_data);
  return request;
}

// The user's MIT-MAGIC-COOKIE-1 for a local display, as libXau finds it: the entry for this host
// (family Local) or for any (family Wild), for the display's number or for every one.
QByteArray CookieFor(const X11Address& address) {
  QByteArray path = qgetenv("XAUTHORITY");
  if (path.isEmpty()) path = qgetenv("HOME") + "/.Xauthority";
  QFile file(QString::fromLocal8Bit(path));
  if (!IsLocal(address) || !file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  qsizetype at = 0;
  auto card16 = [&](std::uint16_t& value) {
    if (at + 2 > all.size()) return false;
    value = static_cast<std::uint16_t>((static_cast<unsigned char>(all[at]) << 8) |
                                       static_cast<unsigned char>(all[at + 1]));
    at += 2;
    return true;
  };
  auto counted = [&](QByteArray& value) {
    std::uint16_t size = 0;
    if (!card16(size) || at + size > all.size()) return false;
    value = all.mid(at, size);
    at += size;
    return true;
  };
  for (;;) {
    std::uint16_t family = 0;
    QByteArray entry_address, number, name, data;
    if (!card16(family) || !counted(entry_address) || !counted(number) || !counted(name) || !counted(data)) return {};
    const bool this_host = family == 65535 || (family == 256 && entry_address == host);
    if (this_host && (number.isEmpty() || number == address.number) && name == "MIT-MAGIC-COOKIE-1") return data;
  }
}

// The status of the server's set-up reply: 0 failed, 1 success, 2 authenticate; with success the
// number of its screens.
struct SetupReply {
  DisplayAnswer answer = DisplayAnswer::kNoServer;
  int status = 0;
  int screens = 0;
};

SetupReply SetUpOnce(const X11Address& address, std::uint16_t major, bool with_cookie, Clock::time_point deadline) {
  SetupReply reply;
  Connection connection(deadline);
  reply.answer = ConnectX11(connection, address);
  if (reply.answer != DisplayAnswer::kAnswers) return reply;
  const QByteArray cookie = with_cookie ? CookieFor(address) : QByteArray();
  reply.answer = connection.Send(SetupRequest(major, cookie.isEmpty() ? QByteArray() : "MIT-MAGIC-COOKIE-1", cookie));
  QByteArray head, rest;
  if (reply.answer == DisplayAnswer::kAnswers) reply.answer = connection.Receive(8, head);
  if (reply.answer != DisplayAnswer::kAnswers) return reply;
  reply.status = static_cast<unsigned char>(head[0]);
  const auto units =
      static_cast<qsizetype>(static_cast<unsigned char>(head[6]) | (static_cast<unsigned char>(head[7]) << 8));
  // The number of screens is the 21st byte after the header (release, resource ids, motion
  // buffer, vendor length, maximum request length before it).
  if (reply.status == 1 && connection.Receive(units * 4, rest) == DisplayAnswer::kAnswers && rest.size() > 20)
    reply.screens = static_cast<unsigned char>(rest[20]);
  return reply;
}

SetupReply SetUp(const QByteArray& display, std::uint16_t major, bool with_cookie) {
  const std::optional<X11Address> address = ParseDisplay(display);
  if (!address) return {};
  const Clock::time_point deadline = Clock::now() + kAnswerLimit;
  // A server whose last client has just left resets itself, closing every connection it has
  // taken meanwhile unanswered: asked again, it answers.
  for (;;) {
    const SetupReply reply = SetUpOnce(*address, major, with_cookie, deadline);
    if (reply.answer != DisplayAnswer::kBroken || Clock::now() + kRetryPause >= deadline) return reply;
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace

bool ChoosesPlatform() { return true; }

DisplayAnswer ProbeWayland(const QByteArray& wayland_display, const QByteArray& runtime_dir) {
  QByteArray path = wayland_display;
  if (!path.startsWith('/')) {
    if (!runtime_dir.startsWith('/')) return DisplayAnswer::kNoRuntimeDir;
    path = runtime_dir + '/' + wayland_display;
  }
  Connection connection(Clock::now() + kAnswerLimit);
  DisplayAnswer answer = connection.ConnectUnix(path, false);
  if (answer == DisplayAnswer::kStalled) return answer;
  if (answer != DisplayAnswer::kAnswers) return DisplayAnswer::kNoServer;
  // wl_display (object 1), request sync (opcode 0, 12 bytes), with the new wl_callback 2: any
  // compositor answers with that callback's done event.
  const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
  QByteArray event;
  answer = connection.Send(QByteArray(reinterpret_cast<const char*>(sync), sizeof sync));
  if (answer == DisplayAnswer::kAnswers) answer = connection.Receive(8, event);
  if (answer != DisplayAnswer::kAnswers) return answer;
  std::uint32_t object = 0;
  std::memcpy(&object, event.constData(), sizeof object);
  return object == 2 ? DisplayAnswer::kAnswers : DisplayAnswer::kBroken;
}

DisplayAnswer ProbeX11(const QByteArray& display) {
  if (display.isEmpty()) return DisplayAnswer::kUnset;
  const SetupReply reply = SetUp(display, 0, false);
  // Any reply is an answer; a connection closed unanswered is none.
  return reply.answer == DisplayAnswer::kBroken ? DisplayAnswer::kNoServer : reply.answer;
}

bool CanLoadPlatformPlugin(const QByteArray&) { return true; }

DisplayAnswer ExamineX11(const QByteArray& display) {
  if (display.isEmpty()) return DisplayAnswer::kUnset;
  const SetupReply reply = SetUp(display, 11, true);
  if (reply.answer == DisplayAnswer::kBroken) return DisplayAnswer::kNoServer;
  if (reply.answer != DisplayAnswer::kAnswers) return reply.answer;
  if (reply.status != 1) return DisplayAnswer::kRefused;
  return ParseDisplay(display)->screen < reply.screens ? DisplayAnswer::kAnswers : DisplayAnswer::kNoScreen;
}

}  // namespace kolibra::desktop

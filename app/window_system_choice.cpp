/*
 * Filters the platform names a start-up asks for down to those with a display behind them, and
 * words the refusal when none is left. ChooseWindowSystem takes its candidates from
 * QT_QPA_PLATFORM or from the display variables, and calls the Wayland probe it is handed only
 * where the answer decides something. Explain words both its refusal and, through
 * NoWindowSystemMessage, the failure of a platform list Qt has already tried. On Linux the two
 * probes share the socket helpers and close their connection before they return. Nothing is kept
 * between calls.
 */
#include "app/window_system_choice.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef Q_OS_LINUX
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace kolibra::app {
namespace {

// QT_QPA_PLATFORM's entries are separated by ";", each a name with ":options".
QByteArray NameOf(const QByteArray& entry) {
  // For comparing only: " wayland-egl:opt" gives "wayland-egl", while callers keep the entry
  // itself so that its options survive.
  const qsizetype colon = entry.indexOf(':');
  return (colon < 0 ? entry : entry.left(colon)).trimmed();
}

// Rests on IsDesktopPlatform accepting nothing but xcb and names that start with "wayland": a
// further desktop platform added there would count as Wayland here.
bool IsWayland(const QByteArray& name) { return name != "xcb" && IsDesktopPlatform(name); }

QString Local(const QByteArray& value) { return QString::fromLocal8Bit(value); }

QString X11Reason(const WindowSystemEnvironment& environment, DisplayAnswer answer) {
  const QString at = Local(environment.display);
  switch (answer) {
    case DisplayAnswer::kUnset: return QStringLiteral("DISPLAY is not set");
    case DisplayAnswer::kAnswers:
      // Qt did not get in, although a server listens there.
      return QStringLiteral("the X server at DISPLAY=%1 refused the connection (not authorised: see XAUTHORITY)")
          .arg(at);
    // Stands for kNoServer, the one other answer ProbeX11 gives.
    default: return QStringLiteral("no display server answers at DISPLAY=%1").arg(at);
  }
}

QString WaylandReason(const WindowSystemEnvironment& environment, DisplayAnswer answer) {
  const QString at = Local(environment.wayland_display);
  switch (answer) {
    case DisplayAnswer::kUnset: return QStringLiteral("WAYLAND_DISPLAY is not set");
    case DisplayAnswer::kNoRuntimeDir:
      return QStringLiteral("XDG_RUNTIME_DIR, where WAYLAND_DISPLAY=%1 would be, is not set").arg(at);
    case DisplayAnswer::kNoServer: return QStringLiteral("no display server answers at WAYLAND_DISPLAY=%1").arg(at);
    case DisplayAnswer::kBroken:
      return QStringLiteral("the Wayland connection at WAYLAND_DISPLAY=%1 broke at once").arg(at);
    // Reached with kAnswers: the compositor is there, so the cause is sought in Qt's own platform
    // plugin.
    default:
      return QStringLiteral("Qt's Wayland platform could not start at WAYLAND_DISPLAY=%1 (package qt6-wayland)")
          .arg(at);
  }
}

// The order of the cases matters: first a request that names no desktop platform, then a session
// without any display, and only then the reasons for each platform wanted. With
// QT_QPA_PLATFORM=xcb;wayland, DISPLAY unset and nothing listening at wayland-0, the line ends
// "QT_QPA_PLATFORM=xcb;wayland, but DISPLAY is not set, and no display server answers at
// WAYLAND_DISPLAY=wayland-0."
QString Explain(const WindowSystemEnvironment& environment, bool wants_x11, bool wants_wayland, DisplayAnswer x11,
                DisplayAnswer wayland) {
  const QString prefix = QStringLiteral("Kolibra cannot open its window: ");
  if (!wants_x11 && !wants_wayland) {
    return prefix + QStringLiteral(
                        "the Qt platform \"%1\" named in QT_QPA_PLATFORM shows no window on a desktop; "
                        "unset QT_QPA_PLATFORM or set it to xcb or wayland.")
                        .arg(Local(environment.qpa_platform));
  }
  if (environment.display.isEmpty() && environment.wayland_display.isEmpty()) {
    return prefix + QStringLiteral(
                        "no graphical display, neither DISPLAY nor WAYLAND_DISPLAY is set; "
                        "start it from a desktop session, or set DISPLAY to a running X server.");
  }
  QStringList reasons;
  if (wants_x11) reasons << X11Reason(environment, x11);
  if (wants_wayland) reasons << WaylandReason(environment, wayland);
  const QString asked = environment.qpa_platform.isEmpty()
                            ? QString()
                            : QStringLiteral("QT_QPA_PLATFORM=%1, but ").arg(Local(environment.qpa_platform));
  return prefix + asked + reasons.join(QStringLiteral(", and ")) + QLatin1Char('.');
}

}  // namespace

bool IsDesktopPlatform(const QByteArray& name) { return name == "xcb" || name.startsWith("wayland"); }

WindowSystemChoice ChooseWindowSystem(const WindowSystemEnvironment& environment, const WaylandProbe& probe_wayland) {
  QList<QByteArray> entries;
  if (!environment.qpa_platform.isEmpty()) {
    for (const QByteArray& entry : environment.qpa_platform.split(';')) {
      // Drops empty pieces, so "xcb;;wayland" gives two entries.
      if (!NameOf(entry).isEmpty()) entries << entry.trimmed();
    }
  } else {
    if (!environment.display.isEmpty()) entries << QByteArrayLiteral("xcb");
    if (!environment.wayland_display.isEmpty()) entries << QByteArrayLiteral("wayland");
  }
  bool wants_x11 = false, wants_wayland = false;
  for (const QByteArray& entry : entries) {
    wants_x11 = wants_x11 || NameOf(entry) == "xcb";
    wants_wayland = wants_wayland || IsWayland(NameOf(entry));
  }
  // With no variable set there is no entry to derive the wishes from; both are set so that Explain
  // reports the missing display instead of blaming an empty QT_QPA_PLATFORM.
  if (environment.qpa_platform.isEmpty() && entries.isEmpty()) wants_x11 = wants_wayland = true;

  WindowSystemChoice choice;
  // Where X11 comes first and DISPLAY is set, Qt reaches Wayland only if X11 fails: the start-up
  // on a Wayland desktop's XWayland costs no round trip to the compositor.
  const bool x11_first = !entries.isEmpty() && NameOf(entries.first()) == "xcb" && !environment.display.isEmpty();
  // The probe never sees an empty display name; without one the answer stays kUnset, which also
  // drops the Wayland entries below. DISPLAY=:0 with WAYLAND_DISPLAY=wayland-0 and no
  // QT_QPA_PLATFORM gives "xcb;wayland" unprobed, whereas "wayland;xcb" is probed and shrinks to
  // "xcb" if no server answers.
  if (wants_wayland && !environment.wayland_display.isEmpty()) {
    choice.wayland =
        x11_first ? DisplayAnswer::kAnswers : probe_wayland(environment.wayland_display, environment.runtime_dir);
  }
  QList<QByteArray> kept;
  for (const QByteArray& entry : entries) {
    const QByteArray name = NameOf(entry);
    if ((name == "xcb" && !environment.display.isEmpty()) ||
        (IsWayland(name) && choice.wayland == DisplayAnswer::kAnswers)) {
      kept << entry;
    }
  }
  choice.platform = kept.join(';');
  if (choice.platform.isEmpty()) {
    // kUnset is exact for X11 here: had DISPLAY been set, an xcb entry would have been kept and
    // the list would not be empty.
    choice.refusal = Explain(environment, wants_x11, wants_wayland, DisplayAnswer::kUnset, choice.wayland);
  }
  return choice;
}

QString NoWindowSystemMessage(const WindowSystemEnvironment& environment, const QByteArray& platform, DisplayAnswer x11,
                              DisplayAnswer wayland) {
  // Read from the list Qt tried, not from QT_QPA_PLATFORM, so that an entry filtered out earlier
  // gives no reason of its own.
  bool wants_x11 = false, wants_wayland = false;
  for (const QByteArray& entry : platform.split(';')) {
    wants_x11 = wants_x11 || NameOf(entry) == "xcb";
    wants_wayland = wants_wayland || IsWayland(NameOf(entry));
  }
  return Explain(environment, wants_x11, wants_wayland, x11, wayland);
}

QString BrokenWaylandMessage(const WindowSystemEnvironment& environment) {
  return QStringLiteral(
             "Kolibra cannot open its window: the Wayland connection at WAYLAND_DISPLAY=%1 broke while it started.")
      .arg(Local(environment.wayland_display));
}

bool IsUsableScaleFactor(const QByteArray& value) {
  bool number = false;
  const double factor = value.trimmed().toDouble(&number);
  // Empty text and "150%" fail the conversion, as does "1,5", since QByteArray reads numbers in
  // the C locale.
  return number && std::isfinite(factor) && factor >= 0.1 && factor <= 10.0;
}

#ifdef Q_OS_LINUX
namespace {

// Connects a new socket to `address`; -1 when nothing listens there.
int Connected(int family, const sockaddr* address, socklen_t length) {
  // The caller owns the descriptor returned and must close it. Close-on-exec keeps it from
  // programs started meanwhile.
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A host that does not answer must not hold the start-up for long.
  timeval limit{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  // On Linux the send timeout also limits connect, so each address tried costs about two seconds
  // at most.
  if (::connect(fd, address, length) == 0) return fd;
  ::close(fd);
  return -1;
}

int ConnectedUnix(const QByteArray& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  // Leaves room for the zero that ends a file path; a longer name is refused rather than cut, as a
  // cut one could reach another socket.
  if (static_cast<std::size_t>(path.size()) + offset >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
  // An abstract name is compared over its whole length, so a trailing zero must not be counted.
  // For the 17 characters of "/tmp/.X11-unix/X0" both forms come to 20 bytes: 2 for the family,
  // 17, and one zero, in front or behind.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             static_cast<std::size_t>(path.size()) + (abstract ? 0 : 1));
  return Connected(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

}  // namespace

DisplayAnswer ProbeWayland(const QByteArray& wayland_display, const QByteArray& runtime_dir) {
  QByteArray path = wayland_display;
  if (!path.startsWith('/')) {
    // Also catches an empty or relative directory.
    if (!runtime_dir.startsWith('/')) return DisplayAnswer::kNoRuntimeDir;
    path = runtime_dir + '/' + wayland_display;
  }
  const int fd = ConnectedUnix(path, false);
  if (fd < 0) return DisplayAnswer::kNoServer;
  // Holds unless the whole round trip succeeds, so a failed send, a timeout and a closed
  // connection all end here.
  DisplayAnswer answer = DisplayAnswer::kBroken;
  // wl_display (object 1), request sync (opcode 0, 12 bytes), with the new wl_callback 2: any
  // compositor answers with that callback's done event.
  const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
  // MSG_NOSIGNAL turns a write to a closed socket into an error; SIGPIPE would end the program.
  if (::send(fd, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync)) {
    pollfd readable{fd, POLLIN, 0};
    // Only the event's header is read: the object it comes from, then size and opcode. A protocol
    // error comes from object 1 and so does not pass for an answer.
    std::uint32_t event[2] = {0, 0};
    // A compositor answers within milliseconds; one that is stuck is given 3 s.
    if (::poll(&readable, 1, 3000) == 1 &&
        ::recv(fd, event, sizeof event, MSG_WAITALL) == static_cast<ssize_t>(sizeof event) && event[0] == 2) {
      answer = DisplayAnswer::kAnswers;
    }
  }
  ::close(fd);
  return answer;
}

DisplayAnswer ProbeX11(const QByteArray& display) {
  if (display.isEmpty()) return DisplayAnswer::kUnset;
  // [host]:number[.screen]
  const qsizetype colon = display.lastIndexOf(':');
  if (colon < 0) return DisplayAnswer::kNoServer;
  const QByteArray host = display.left(colon);
  bool is_number = false;
  const int number = display.mid(colon + 1).split('.').value(0).toInt(&is_number);
  if (!is_number || number < 0) return DisplayAnswer::kNoServer;
  int fd = -1;
  if (host.isEmpty() || host == "unix") {
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
    // The abstract socket is tried first, then the file of the same name, as a server may listen
    // on just one of them.
    fd = ConnectedUnix(socket, true);
    if (fd < 0) fd = ConnectedUnix(socket, false);
  } else {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // X display n listens on TCP port 6000 + n: "localhost:10.0" leads to port 6010, the screen
    // number being ignored.
    if (::getaddrinfo(host.constData(), QByteArray::number(6000 + number).constData(), &hints, &found) == 0) {
      for (const addrinfo* at = found; at && fd < 0; at = at->ai_next)
        fd = Connected(at->ai_family, at->ai_addr, at->ai_addrlen);
      ::freeaddrinfo(found);
    }
  }
  if (fd < 0) return DisplayAnswer::kNoServer;
  ::close(fd);
  // Accepting the connection is enough; whether the server would authorise this user stays open,
  // which is why X11Reason words kAnswers as a refusal.
  return DisplayAnswer::kAnswers;
}
#else
DisplayAnswer ProbeWayland(const QByteArray&, const QByteArray&) { return DisplayAnswer::kAnswers; }
DisplayAnswer ProbeX11(const QByteArray&) { return DisplayAnswer::kAnswers; }
#endif

}  // namespace kolibra::app

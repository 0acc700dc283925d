/*
 * Maps a socket's peer address to the desktop service that listens there, and words the German
 * line for one that stays silent. ServiceAt has the addresses in SessionEnvironment turned into
 * Endpoint lists, by a parser for each address format, and returns the first service whose list
 * contains the peer. That result then selects the time allowed in WaitLimit and the text in
 * NotAnsweringMessage. No socket is opened and no state is kept here.
 */
#include "desktop/session_services.h"

#include <QStringList>

namespace kolibra::desktop {
namespace {

QString Local(const QByteArray& value) { return QString::fromLocal8Bit(value); }

// Path and port must both be equal: a Unix endpoint carries port -1 and a TCP one an empty path,
// so the two kinds cannot match each other.
bool AnyAt(const QList<Endpoint>& endpoints, const Endpoint& peer) { return endpoints.contains(peer); }

QList<Endpoint> WaylandEndpoints(const SessionEnvironment& environment) {
  if (environment.wayland_display.isEmpty()) return {};
  // An absolute value is the socket's path itself; a bare name lies in the runtime directory, so
  // "wayland-0" under "/run/user/1000" gives "/run/user/1000/wayland-0".
  if (environment.wayland_display.startsWith('/')) return {{environment.wayland_display}};
  return {{environment.runtime_dir + '/' + environment.wayland_display}};
}

QList<Endpoint> SessionBusEndpoints(const SessionEnvironment& environment) {
  // libdbus's default where the variable is not set: the bus in the runtime directory.
  if (environment.session_bus.isEmpty())
    return environment.runtime_dir.isEmpty() ? QList<Endpoint>{} : QList<Endpoint>{{environment.runtime_dir + "/bus"}};
  return DBusEndpoints(environment.session_bus);
}

QList<Endpoint> InputMethodEndpoints(const SessionEnvironment& environment) {
  QList<Endpoint> endpoints;
  for (const QByteArray& address : environment.input_method) endpoints << DBusEndpoints(address);
  return endpoints;
}

}  // namespace

QList<Endpoint> DBusEndpoints(const QByteArray& address) {
  QList<Endpoint> endpoints;
  for (const QByteArray& entry : address.split(';')) {
    const qsizetype colon = entry.indexOf(':');
    if (colon < 0) continue;
    const QByteArray transport = entry.left(colon);
    QByteArray path, port;
    bool abstract = false;
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
      const qsizetype equals = pair.indexOf('=');
      // Decoded only after the splitting, so an escaped separator stays part of the value:
      // "path=/tmp/a%2cb" gives "/tmp/a,b".
      const QByteArray key = pair.left(equals), value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
      if (key == "path") path = value;
      if (key == "abstract") path = value, abstract = true;
      if (key == "port") port = value;
    }
    // The '@' matches how the header writes abstract names: "unix:abstract=/tmp/bus,guid=1"
    // becomes "@/tmp/bus". An entry with neither path nor abstract adds nothing.
    if (transport == "unix" && !path.isEmpty()) endpoints << Endpoint{abstract ? '@' + path : path};
    // toInt gives 0 for a missing or malformed port, which drops the entry. The host is not kept,
    // as an Endpoint has no place for it.
    if (transport == "tcp" && port.toInt() > 0) endpoints << Endpoint{{}, port.toInt()};
  }
  return endpoints;
}

QList<Endpoint> IceEndpoints(const QByteArray& addresses) {
  QList<Endpoint> endpoints;
  for (const QByteArray& entry : addresses.split(',')) {
    // The colon is sought behind the slash: "local/host:@/tmp/.ICE-unix/1" splits into "local" and
    // "@/tmp/.ICE-unix/1", whose '@' already marks an abstract name.
    const qsizetype slash = entry.indexOf('/'), colon = entry.indexOf(':', slash + 1);
    if (slash < 0 || colon < 0) continue;
    const QByteArray transport = entry.left(slash), where = entry.mid(colon + 1);
    if (transport == "tcp") {
      if (where.toInt() > 0) endpoints << Endpoint{{}, where.toInt()};
    } else if (!where.isEmpty()) {
      endpoints << Endpoint{where};
    }
  }
  return endpoints;
}

QList<Endpoint> X11Endpoints(const QByteArray& display) {
  // The last colon, since the host may contain colons itself, as an IPv6 address does.
  const qsizetype colon = display.lastIndexOf(':');
  if (colon < 0) return {};
  bool is_number = false;
  const int number = display.mid(colon + 1).split('.').value(0).toInt(&is_number);
  if (!is_number || number < 0) return {};
  const QByteArray host = display.left(colon);
  // X servers listen on TCP port 6000 plus the display number: "localhost:10.0" gives 6010, the
  // screen after the dot being ignored.
  QList<Endpoint> endpoints{{{}, 6000 + number}};
  if (host.isEmpty() || host == "unix") {
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
    endpoints << Endpoint{socket} << Endpoint{'@' + socket};
  }
  return endpoints;
}

// The order decides where two services share an endpoint: the session bus comes last, so a more
// particular service at the same address is named instead. An unset variable yields an empty list,
// which matches nothing.
SessionService ServiceAt(const Endpoint& peer, const SessionEnvironment& environment) {
  if (AnyAt(X11Endpoints(environment.display), peer)) return SessionService::kX11;
  if (AnyAt(WaylandEndpoints(environment), peer)) return SessionService::kWayland;
  if (AnyAt(DBusEndpoints(environment.accessibility_bus), peer)) return SessionService::kAccessibilityBus;
  if (AnyAt(InputMethodEndpoints(environment), peer)) return SessionService::kInputMethod;
  if (AnyAt(IceEndpoints(environment.session_manager), peer)) return SessionService::kSessionManager;
  if (AnyAt(SessionBusEndpoints(environment), peer)) return SessionService::kSessionBus;
  return SessionService::kUnknown;
}

std::chrono::milliseconds WaitLimit(SessionService service) {
  using std::chrono::milliseconds;
  // The longer limit also covers kUnknown, so a wait on something unnamed is not cut short at 2.5
  // seconds.
  return service == SessionService::kX11 || service == SessionService::kWayland ? milliseconds(2500)
                                                                                : milliseconds(10000);
}

QString NotAnsweringMessage(SessionService service, const SessionEnvironment& environment) {
  QString reason;
  switch (service) {
    case SessionService::kX11:
      reason = QStringLiteral("der X-Server an DISPLAY=%1 antwortet nicht (angehalten oder hängend)")
                   .arg(Local(environment.display));
      break;
    case SessionService::kWayland:
      reason = QStringLiteral("der Wayland-Compositor an WAYLAND_DISPLAY=%1 antwortet nicht mehr")
                   .arg(Local(environment.wayland_display));
      break;
    case SessionService::kSessionBus:
      // Makes the same choice as SessionBusEndpoints, so the line names the address the bus was
      // looked up by.
      reason =
          environment.session_bus.isEmpty()
              ? QStringLiteral("der Sitzungsbus (D-Bus) an %1/bus antwortet nicht").arg(Local(environment.runtime_dir))
              : QStringLiteral("der Sitzungsbus (D-Bus) an DBUS_SESSION_BUS_ADDRESS=%1 antwortet nicht")
                    .arg(Local(environment.session_bus));
      break;
    case SessionService::kAccessibilityBus:
      reason = QStringLiteral("der Bus der Barrierefreiheit (AT-SPI) an %1 antwortet nicht")
                   .arg(Local(environment.accessibility_bus));
      break;
    case SessionService::kSessionManager:
      reason = QStringLiteral("der Sitzungsmanager an SESSION_MANAGER=%1 antwortet nicht")
                   .arg(Local(environment.session_manager));
      break;
    case SessionService::kInputMethod:
      // Lists all the addresses, since the service alone does not tell which of them matched.
      reason = QStringLiteral("die Eingabemethode ibus an %1 antwortet nicht")
                   .arg(Local(environment.input_method.join(' ')));
      break;
    case SessionService::kUnknown: reason = QStringLiteral("die Desktop-Sitzung antwortet nicht"); break;
  }
  // Each reason is a clause without a full stop; the opening and the stop are added here once for
  // all of them.
  return QStringLiteral("Kolibra kann sein Fenster nicht öffnen: ") + reason + QLatin1Char('.');
}

}  // namespace kolibra::desktop

// The services of the desktop session a start-up may wait on, where each listens by the
// environment, and the line that names the one that does not answer. A function of the
// environment alone; the watchdog (startup_watchdog.h) finds the socket waited on.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>

namespace kolibra::desktop {

enum class SessionService {
  kX11,               // DISPLAY
  kWayland,           // WAYLAND_DISPLAY
  kSessionBus,        // DBUS_SESSION_BUS_ADDRESS, or the bus in XDG_RUNTIME_DIR
  kAccessibilityBus,  // AT_SPI_BUS_ADDRESS, or the X root window's AT_SPI_BUS
  kSessionManager,    // SESSION_MANAGER
  kInputMethod,       // ibus: IBUS_ADDRESS, or its address files
  kUnknown,           // a socket none of them listens on, or none at all
};

// Where a socket's peer is: a Unix socket's path (an abstract name with a leading '@'), or a TCP
// port on any host.
struct Endpoint {
  QByteArray path;
  int port = -1;
  bool operator==(const Endpoint&) const = default;
};

struct SessionEnvironment {
  QByteArray display;              // DISPLAY
  QByteArray wayland_display;      // WAYLAND_DISPLAY
  QByteArray runtime_dir;          // XDG_RUNTIME_DIR
  QByteArray session_bus;          // DBUS_SESSION_BUS_ADDRESS
  QByteArray accessibility_bus;    // AT_SPI_BUS_ADDRESS, else the root window's AT_SPI_BUS
  QByteArray session_manager;      // SESSION_MANAGER
  QList<QByteArray> input_method;  // IBUS_ADDRESS, else the IBUS_ADDRESS= of ibus's address files
};

// The endpoints of a D-Bus address ("unix:path=...,guid=...;tcp:host=...,port=...").
QList<Endpoint> DBusEndpoints(const QByteArray& address);

// The endpoints of an ICE address list, as SESSION_MANAGER holds it
// ("local/host:@/tmp/.ICE-unix/1,unix/host:/tmp/.ICE-unix/1,tcp/host:4711").
QList<Endpoint> IceEndpoints(const QByteArray& addresses);

// The endpoints of an X display ("[host]:number[.screen]"): its Unix socket, path and abstract,
// for a local one; its TCP port for any.
QList<Endpoint> X11Endpoints(const QByteArray& display);

// Which service listens at `peer`.
SessionService ServiceAt(const Endpoint& peer, const SessionEnvironment& environment);

// How long the start-up may wait on the service, doing nothing, before it gives up. A display
// answers within milliseconds; the session's services get longer, as one may first be started
// on demand (D-Bus activation).
std::chrono::milliseconds WaitLimit(SessionService service);

// The line for a start-up that waited on `service` in vain.
QString NotAnsweringMessage(SessionService service, const SessionEnvironment& environment);

}  // namespace kolibra::desktop

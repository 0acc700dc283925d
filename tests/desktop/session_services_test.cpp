// Where the desktop session's services listen by the environment, and which one a socket's peer
// is: what the start-up's watchdog names when the start-up waits in vain.
#include "desktop/session_services.h"

#include <gtest/gtest.h>

namespace kolibra::desktop {
namespace {

TEST(SessionServices, EndpointsOfAddresses) {
  const struct {
    QList<Endpoint> found;
    QList<Endpoint> expected;
  } rows[] = {
      {DBusEndpoints("unix:path=/run/user/1/bus"), {{"/run/user/1/bus"}}},
      {DBusEndpoints("unix:abstract=/tmp/dbus-Ab12,guid=0123"), {{"@/tmp/dbus-Ab12"}}},
      {DBusEndpoints("unix:path=/tmp/a%20b;tcp:host=127.0.0.1,port=4711,family=ipv4"), {{"/tmp/a b"}, {{}, 4711}}},
      // Addresses a client cannot connect to by name are none.
      {DBusEndpoints("unix:tmpdir=/tmp"), {}},
      {DBusEndpoints("autolaunch:"), {}},
      {DBusEndpoints("nonsense"), {}},
      {IceEndpoints("local/vm:@/tmp/.ICE-unix/12,unix/vm:/tmp/.ICE-unix/12"),
       {{"@/tmp/.ICE-unix/12"}, {"/tmp/.ICE-unix/12"}}},
      {IceEndpoints("tcp/vm.example:4711"), {{{}, 4711}}},
      {IceEndpoints("garbage"), {}},
      {X11Endpoints(":1"), {{{}, 6001}, {"/tmp/.X11-unix/X1"}, {"@/tmp/.X11-unix/X1"}}},
      {X11Endpoints("unix:3.0"), {{{}, 6003}, {"/tmp/.X11-unix/X3"}, {"@/tmp/.X11-unix/X3"}}},
      // ssh -X forwards through TCP on the loopback.
      {X11Endpoints("localhost:10.0"), {{{}, 6010}}},
      {X11Endpoints(":170."), {{{}, 6170}, {"/tmp/.X11-unix/X170"}, {"@/tmp/.X11-unix/X170"}}},
      {X11Endpoints("nocolon"), {}},
  };
  for (const auto& row : rows) {
    ASSERT_EQ(row.found.size(), row.expected.size());
    for (qsizetype i = 0; i < row.found.size(); ++i) {
      EXPECT_EQ(row.found[i].path, row.expected[i].path);
      EXPECT_EQ(row.found[i].port, row.expected[i].port);
    }
  }
}

TEST(SessionServices, ServiceAtPeer) {
  const SessionEnvironment environment{":2",
                                       "wayland-1",
                                       "/run/user/1",
                                       "unix:path=/run/user/1/bus",
                                       "unix:abstract=/tmp/dbus-a11y,guid=1",
                                       "local/vm:@/tmp/.ICE-unix/7,unix/vm:/tmp/.ICE-unix/7",
                                       {"unix:abstract=/home/u/.cache/ibus/dbus-x,guid=2"}};
  const struct {
    Endpoint peer;
    SessionService service;
  } rows[] = {
      {{"@/tmp/.X11-unix/X2"}, SessionService::kX11},
      {{"/tmp/.X11-unix/X2"}, SessionService::kX11},
      {{{}, 6002}, SessionService::kX11},
      {{"/tmp/.X11-unix/X3"}, SessionService::kUnknown},
      {{"/run/user/1/wayland-1"}, SessionService::kWayland},
      {{"/run/user/1/bus"}, SessionService::kSessionBus},
      {{"@/tmp/dbus-a11y"}, SessionService::kAccessibilityBus},
      {{"/tmp/dbus-a11y"}, SessionService::kUnknown},  // an abstract name is no path
      {{"@/tmp/.ICE-unix/7"}, SessionService::kSessionManager},
      {{"@/home/u/.cache/ibus/dbus-x"}, SessionService::kInputMethod},
      {{{}, 4711}, SessionService::kUnknown},
  };
  for (const auto& row : rows) EXPECT_EQ(ServiceAt(row.peer, environment), row.service) << row.peer.path.constData();
  // Without DBUS_SESSION_BUS_ADDRESS libdbus takes the bus in the runtime directory; without
  // either there is none to name.
  EXPECT_EQ(ServiceAt({"/run/user/1/bus"}, {":2", "", "/run/user/1", "", "", "", {}}), SessionService::kSessionBus);
  EXPECT_EQ(ServiceAt({"/bus"}, {":2", "", "", "", "", "", {}}), SessionService::kUnknown);
}

TEST(SessionServices, LinesAndLimits) {
  const SessionEnvironment environment{":2", "wayland-1", "/run/user/1", "", "unix:path=/tmp/a11y", "", {}};
  const QString prefix = QStringLiteral("Kolibra kann sein Fenster nicht öffnen: ");
  EXPECT_EQ(NotAnsweringMessage(SessionService::kX11, environment),
            prefix + QStringLiteral("der X-Server an DISPLAY=:2 antwortet nicht (angehalten oder hängend)."));
  EXPECT_EQ(NotAnsweringMessage(SessionService::kSessionBus, environment),
            prefix + QStringLiteral("der Sitzungsbus (D-Bus) an /run/user/1/bus antwortet nicht."));
  EXPECT_EQ(NotAnsweringMessage(SessionService::kAccessibilityBus, environment),
            prefix + QStringLiteral("der Bus der Barrierefreiheit (AT-SPI) an unix:path=/tmp/a11y antwortet nicht."));
  EXPECT_EQ(NotAnsweringMessage(SessionService::kUnknown, environment),
            prefix + QStringLiteral("die Desktop-Sitzung antwortet nicht."));
  // The displays keep the limit a stopped server has always had; the session's services, which
  // D-Bus may first have to start, get longer.
  EXPECT_EQ(WaitLimit(SessionService::kX11).count(), 2500);
  EXPECT_EQ(WaitLimit(SessionService::kWayland).count(), 2500);
  EXPECT_GT(WaitLimit(SessionService::kSessionBus), WaitLimit(SessionService::kX11));
}

}  // namespace
}  // namespace kolibra::desktop

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "desktop/display_probe.h"

namespace kolibra::desktop {
namespace {

// A compositor answers a round trip within milliseconds; one that has not after this long has
// stopped (a stopped or hanging process still takes connections into its backlog). The start-up
// watchdog begins only after this probe: where Wayland comes first in the user's list and does
// not answer, Qt goes on to X11.
constexpr std::chrono::milliseconds kAnswerLimit{2500};

// libwayland-client, loaded only where a Wayland display is to be asked: Qt's own Wayland platform
// needs it, Kolibra's package does not.
struct WaylandClient {
  struct Display;
  Display* (*connect)(const char*) = nullptr;
  int (*roundtrip)(Display*) = nullptr;
  void (*disconnect)(Display*) = nullptr;

  static const WaylandClient* Load() {
    static const WaylandClient client = [] {
      WaylandClient loaded;
      void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
      if (!library) return loaded;
      loaded.connect = reinterpret_cast<Display* (*)(const char*)>(::dlsym(library, "wl_display_connect"));
      loaded.roundtrip = reinterpret_cast<int (*)(Display*)>(::dlsym(library, "wl_display_roundtrip"));
      loaded.disconnect = reinterpret_cast<void (*)(Display*)>(::dlsym(library, "wl_display_disconnect"));
      return loaded;
    }();
    return client.connect && client.roundtrip && client.disconnect ? &client : nullptr;
  }
};

// What libxcb writes to stderr while it connects: the reason an X server gave for turning the
// connection away, and nothing where no server answered.
class StderrReason {
 public:
  StderrReason() {
    int ends[2];
    saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_end_ = ends[0];
    ::dup2(ends[1], 2);
    ::close(ends[1]);
  }
  ~StderrReason() {
    Restore();
    if (read_end_ >= 0) ::close(read_end_);
  }
  StderrReason(const StderrReason&) = delete;
  StderrReason& operator=(const StderrReason&) = delete;

  // Whether anything was written; stderr is itself again.
  bool Given() {
    Restore();
    char byte = 0;
    return read_end_ >= 0 && ::read(read_end_, &byte, 1) == 1;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    if (read_end_ >= 0) ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }

  int saved_ = -1;
  int read_end_ = -1;
};

}  // namespace

bool ChoosesPlatform() { return true; }

DisplayAnswer ProbeWayland(const QByteArray& wayland_display, const QByteArray& runtime_dir) {
  if (!wayland_display.startsWith('/') && !runtime_dir.startsWith('/')) return DisplayAnswer::kNoRuntimeDir;
  const WaylandClient* client = WaylandClient::Load();
  // Without the library Qt's Wayland platform cannot load either: it tells why.
  if (!client) return DisplayAnswer::kAnswers;
  // The library's own connection and round trip, in a thread of its own: libwayland-client waits
  // without a limit. A thread left waiting on a silent compositor ends with the process.
  auto answer = std::make_shared<std::promise<DisplayAnswer>>();
  std::future<DisplayAnswer> answered = answer->get_future();
  std::thread([client, answer, name = wayland_display] {
    WaylandClient::Display* display = client->connect(name.constData());
    if (!display) {
      answer->set_value(DisplayAnswer::kNoServer);
      return;
    }
    const bool round_trip = client->roundtrip(display) >= 0;
    client->disconnect(display);
    answer->set_value(round_trip ? DisplayAnswer::kAnswers : DisplayAnswer::kBroken);
  }).detach();
  if (answered.wait_for(kAnswerLimit) != std::future_status::ready) return DisplayAnswer::kStalled;
  return answered.get();
}

DisplayAnswer ProbeX11(const QByteArray& display) {
  if (display.isEmpty()) return DisplayAnswer::kUnset;
  // Only the value, by libxcb's own rules: a connection made here and closed again would be the
  // server's last client leaving (a server that resets itself then turns Qt's connection away).
  // Whether the server answers, Qt's own connection tells, under the start-up watchdog.
  char* host = nullptr;
  int number = 0, screen = 0;
  const int parsed = xcb_parse_display(display.constData(), &host, &number, &screen);
  std::free(host);
  return parsed ? DisplayAnswer::kAnswers : DisplayAnswer::kBadValue;
}

bool CanLoadPlatformPlugin(const QByteArray&) { return true; }

DisplayAnswer ExamineX11(const QByteArray& display) {
  if (display.isEmpty()) return DisplayAnswer::kUnset;
  // libxcb's connection with the user's cookie, as Qt makes it. It runs while the start-up
  // watchdog still watches: a server that takes the connection and never answers ends it there.
  StderrReason reason;
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display.constData(), &screen);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  switch (error) {
    case 0: return DisplayAnswer::kAnswers;
    case XCB_CONN_CLOSED_PARSE_ERR: return DisplayAnswer::kBadValue;
    case XCB_CONN_CLOSED_INVALID_SCREEN: return DisplayAnswer::kNoScreen;
    default:
      // A server that turns a client away says why (libxcb writes it to stderr); where none
      // listens, nothing is said.
      return reason.Given() ? DisplayAnswer::kRefused : DisplayAnswer::kNoServer;
  }
}

}  // namespace kolibra::desktop

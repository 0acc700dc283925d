#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "desktop/window_frame.h"

namespace kolibra::desktop {
namespace {

// The Motif window-manager hints, as window managers read them from _MOTIF_WM_HINTS.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kFunctionClose = 1u << 5;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;
constexpr std::uint32_t kDecorationMenu = 1u << 4;

constexpr const char* kKeeperName = "kolibra-normal-state";

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                            nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// openbox, xfwm4 and fluxbox make a window fullscreen or maximised on request (a task bar's menu,
// a key binding, a client message), its fixed size and hints notwithstanding, and fluxbox
// maximises it across or from top to bottom alone, which Qt reports as no state at all. The
// keeper watches the window manager's record of the state, _NET_WM_STATE, and asks it to take
// back every such state at once; the window manager then puts the window back where it was. A
// maximised or fullscreen state the program itself asks Qt for is undone in Qt as well.
// The states the window is never left in: fullscreen, and maximised either way.
std::array<xcb_atom_t, 3> UnwantedStates(xcb_connection_t* connection) {
  return {Atom(connection, "_NET_WM_STATE_FULLSCREEN"), Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
          Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT")};
}

class NormalStateKeeper : public QObject, public QAbstractNativeEventFilter {
 public:
  NormalStateKeeper(QWindow& window, xcb_connection_t* connection)
      : QObject(&window),
        window_(window),
        connection_(connection),
        state_(Atom(connection, "_NET_WM_STATE")),
        unwanted_(UnwantedStates(connection)) {
    setObjectName(QLatin1String(kKeeperName));
    QObject::connect(&window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) { Normal(state); });
    qGuiApp->installNativeEventFilter(this);
    // A window asked to show maximised or fullscreen (showMaximized() for show()) is in that
    // state before its first show, from which on the keeper watches.
    Normal(window.windowState());
  }

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) override {
    if (event_type != "xcb_generic_event_t" || state_ == XCB_ATOM_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->atom == state_ && notify->state == XCB_PROPERTY_NEW_VALUE && notify->window == Id()) TakeBack();
    return false;  // Qt reads the new state too
  }

 private:
  xcb_window_t Id() const { return static_cast<xcb_window_t>(window_.winId()); }

  void Normal(Qt::WindowState state) {
    if (state == Qt::WindowFullScreen || state == Qt::WindowMaximized) window_.setWindowStates(Qt::WindowNoState);
  }

  // Asks the window manager, as the application (source 1), to remove every unwanted state the
  // window's _NET_WM_STATE holds.
  void TakeBack() {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, Id(), state_, XCB_ATOM_ATOM, 0, 64),
                               nullptr);
    if (!reply) return;
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
    std::uint32_t found[3] = {};
    int found_count = 0;
    for (const xcb_atom_t atom : unwanted_) {
      if (atom != XCB_ATOM_NONE && std::find(held, held + count, atom) != held + count) found[found_count++] = atom;
    }
    std::free(reply);
    // One message takes two states: the first two, then the third.
    for (int i = 0; i < found_count; i += 2) {
      xcb_client_message_event_t request{};
      request.response_type = XCB_CLIENT_MESSAGE;
      request.format = 32;
      request.window = Id();
      request.type = state_;
      request.data.data32[0] = 0;  // _NET_WM_STATE_REMOVE
      request.data.data32[1] = found[i];
      request.data.data32[2] = i + 1 < found_count ? found[i + 1] : 0;
      request.data.data32[3] = 1;
      xcb_send_event(connection_, 0, RootOf(),
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&request));
    }
    if (found_count > 0) xcb_flush(connection_);
  }

  xcb_window_t RootOf() const {
    xcb_window_t root = XCB_WINDOW_NONE;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, Id()), nullptr)) {
      root = tree->root;
      std::free(tree);
    }
    return root;
  }

  QWindow& window_;
  xcb_connection_t* connection_;
  xcb_atom_t state_;
  std::array<xcb_atom_t, 3> unwanted_;
};

void KeepNormalState(QWindow& window, xcb_connection_t* connection) {
  if (window.findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly)) return;
  new NormalStateKeeper(window, connection);
}

}  // namespace

void OfferMoveAndCloseOnly(QWindow& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || !window.handle()) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t hints_atom = Atom(connection, "_MOTIF_WM_HINTS");
  if (hints_atom == XCB_ATOM_NONE) return;
  // flags, functions, decorations, input mode, status
  const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
                                  kDecorationBorder | kDecorationTitle | kDecorationMenu, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), hints_atom,
                      hints_atom, 32, 5, hints);
  KeepNormalState(window, connection);
}

QMargins ExpectedFrame(Qt::WindowFlags) {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
    return {0, kAssumedTitleBar, 0, 0};
  return {};
}

QList<QImage> LargeProgramIcons() { return {}; }

}  // namespace kolibra::desktop

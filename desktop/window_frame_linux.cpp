#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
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

// openbox and xfwm4 make a window fullscreen or maximised on request (a task bar's menu, a key
// binding, a client message), its fixed size and hints notwithstanding: the window asks to be
// normal again at once, and the window manager puts it back where it was.
void KeepNormalState(QWindow& window) {
  if (window.findChild<QObject*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly)) return;
  auto* keeper = new QObject(&window);
  keeper->setObjectName(QLatin1String(kKeeperName));
  QObject::connect(&window, &QWindow::windowStateChanged, keeper, [&window](Qt::WindowState state) {
    if (state == Qt::WindowFullScreen || state == Qt::WindowMaximized) window.setWindowStates(Qt::WindowNoState);
  });
}

}  // namespace

void OfferMoveAndCloseOnly(QWindow& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || !window.handle()) return;
  xcb_connection_t* connection = x11->connection();
  constexpr const char* kName = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kName)), kName),
                            nullptr);
  if (!atom) return;
  // flags, functions, decorations, input mode, status
  const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
                                  kDecorationBorder | kDecorationTitle | kDecorationMenu, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom->atom,
                      atom->atom, 32, 5, hints);
  std::free(atom);
  KeepNormalState(window);
}

QMargins ExpectedFrame(Qt::WindowFlags) {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
    return {0, kAssumedTitleBar, 0, 0};
  return {};
}

}  // namespace kolibra::desktop

// The probes of the real displays, each bounded in time: a server that takes the connection and
// then stops answering makes them report kStalled instead of holding the start-up.
#pragma once

#include <QByteArray>

#include "desktop/window_system_choice.h"

namespace kolibra::desktop {

// Whether the system has window systems to choose from (Linux: X11 and Wayland), rather than one.
bool ChoosesPlatform();

// Asks the Wayland compositor at `wayland_display` (a socket name in `runtime_dir`, or a path)
// for one round trip: kAnswers, kBroken, kStalled, kNoServer or kNoRuntimeDir.
DisplayAnswer ProbeWayland(const QByteArray& wayland_display, const QByteArray& runtime_dir);

// Whether an X server at `display` completes the connection set-up: kAnswers, kStalled or
// kNoServer. It offers a protocol version no server accepts, so that the server answers without
// ever taking the probe for a client (a server whose last client leaves resets itself).
DisplayAnswer ProbeX11(const QByteArray& display);

// After Qt could not connect: the set-up as a client makes it, with the user's cookie from
// XAUTHORITY, tells why. kRefused, kNoScreen, kAnswers (it lets a client in), kStalled or kNoServer.
DisplayAnswer ExamineX11(const QByteArray& display);

// Whether a platform plugin for QT_QPA_PLATFORM's entries ("windows" where it is unset) is where
// Qt looks for it (beside the program, in Qt's plugin paths) and loads. Windows only: there Qt
// shows a box of its own, in English, before it reports that it could start no platform. Always
// true elsewhere.
bool CanLoadPlatformPlugin(const QByteArray& qpa_platform);

}  // namespace kolibra::desktop

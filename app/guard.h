// The one route by which an exception that leaves an event handler reaches the general error
// dialog. Qt does not support exceptions thrown through its event dispatch, so every handler is
// connected through Guarded() and nothing escapes into Qt's frames.
#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "app/error_dialog.h"

namespace kolibra::app {

// Wraps `handler` (callable without arguments) into a slot that takes and ignores any signal
// arguments, runs the handler and shows any exception by the general error dialog.
template <typename Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)](auto&&...) {
    try {
      handler();
    } catch (const std::exception& error) {
      ShowGeneralErrorDialog(QString::fromUtf8(error.what()));
    } catch (...) {
      ShowGeneralErrorDialog(QStringLiteral("Unknown exception"));
    }
  };
}

}  // namespace kolibra::app

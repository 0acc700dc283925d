// The application's general error dialog for exceptions that leave an event handler.
#pragma once

#include <QString>

namespace kolibra::app {

// The dialog's text: the message with a "." appended unless it ends in one, an empty line and
// the two lines explaining the buttons.
QString GeneralErrorText(const QString& message);

// Shows the modal dialog titled with the application title, with an error icon and the buttons
// "&OK" (default) and "Cancel"; Esc and the close box count as Cancel. Returns after OK; after
// Cancel the process ends at once with exit code 0.
void ShowGeneralErrorDialog(const QString& message);

}  // namespace kolibra::app

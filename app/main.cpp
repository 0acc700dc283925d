#include <QApplication>

#include "app/application.h"
#include "app/tform1.h"
#include "desktop/window_system_guard.h"

int main(int argc, char* argv[]) {
  kolibra::desktop::WindowSystemGuard guard(argc, argv);
  QApplication application(argc, argv);
  kolibra::app::InitApplication(application, kolibra::app::ApplicationTitle(QCoreApplication::applicationFilePath()));
  TForm1 form;
  form.show();
  // The keyboard belongs to the window from the start. A window manager would hand it over; on an
  // X server without one the focus follows the pointer, which Qt does not take for activation, and
  // in a window never activated the page keys reach no shortcut.
  form.activateWindow();
  guard.Shown(form.windowHandle());
  application.exec();
  return 0;
}

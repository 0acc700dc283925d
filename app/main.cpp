#include <QApplication>

#include "app/application.h"
#include "app/tform1.h"
#include "app/window_system_guard.h"

int main(int argc, char* argv[]) {
  kolibra::app::WindowSystemGuard guard(argc, argv);
  QApplication application(argc, argv);
  kolibra::app::InitApplication(application, kolibra::app::ApplicationTitle(QCoreApplication::applicationFilePath()));
  TForm1 form;
  form.show();
  guard.Shown(form.windowHandle());
  application.exec();
  return 0;
}

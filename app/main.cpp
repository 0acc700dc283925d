#include <QApplication>

#include "app/application.h"
#include "app/tform1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  kolibra::app::InitApplication(application, kolibra::app::ApplicationTitle(QCoreApplication::applicationFilePath()));
  TForm1 form;
  form.show();
  application.exec();
  return 0;
}

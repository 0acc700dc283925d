#include <QApplication>

#include "app/application.h"
#include "app/tform1.h"
#include "fp/extended.h"

int main(int argc, char* argv[]) {
  kolibra::fp::InitRegime();
  QApplication application(argc, argv);
  kolibra::app::InitApplication(application, kolibra::app::ApplicationTitle(QCoreApplication::applicationFilePath()));
  TForm1 form;
  form.show();
  application.exec();
  return 0;
}

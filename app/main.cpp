#include <QApplication>
#include <optional>

#include "app/accessibility.h"
#include "app/application.h"
#include "app/screen_fit.h"
#include "app/tform1.h"
#include "desktop/descriptors.h"
#include "desktop/window_system_guard.h"

int main(int argc, char* argv[]) {
  kolibra::desktop::PrepareDescriptors();
  kolibra::desktop::WindowSystemGuard guard(argc, argv);
  kolibra::app::PrepareAccessibility();
  std::optional<QApplication> application(std::in_place, argc, argv);
  // A window larger than the screen at the system's scale (200 % on a 1920 x 1080 screen, an odd
  // QT_FONT_DPI) opens at the largest scale that fits, which Qt takes only as it starts.
  if (const auto factor =
          kolibra::app::ScaleFactorToFit(QSize(TForm1::kClientWidth, TForm1::kClientHeight), TForm1::kWindowFlags)) {
    application.reset();
    qputenv("QT_SCALE_FACTOR", *factor);
    application.emplace(argc, argv);
  }
  kolibra::app::InitApplication(*application, kolibra::app::ApplicationTitle(QCoreApplication::applicationFilePath()));
  TForm1 form;
  form.show();
  // The keyboard belongs to the window from the start. A window manager would hand it over; on an
  // X server without one the focus follows the pointer, which Qt does not take for activation, and
  // in a window never activated the page keys reach no shortcut.
  form.activateWindow();
  guard.Shown(form.windowHandle());
  application->exec();
  return 0;
}

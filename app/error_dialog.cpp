#include "app/error_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

namespace kolibra::app {

QString GeneralErrorText(const QString& message) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

namespace {

// The window the dialog belongs to: the active one, or, where the window manager activated none
// (weston's XWayland, a click before activation), the main window shown.
QWidget* OwnerWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() == Qt::Window) return window;
  }
  return nullptr;
}

}  // namespace

void ShowGeneralErrorDialog(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), GeneralErrorText(message),
                  QMessageBox::NoButton, OwnerWindow());
  box.setObjectName(QStringLiteral("GeneralErrorDialog"));
  box.setTextFormat(Qt::PlainText);
  // Both buttons in one role keep the order OK, Cancel whatever the platform's button layout.
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::ActionRole);
  ok->setObjectName(QStringLiteral("OkButton"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() != ok) {
    // Ends at once: no event loop, no destructors, no further messages.
    std::_Exit(0);
  }
  // As after a rejected entry: the window the dialog was opened over takes the keyboard back;
  // without a window manager to hand it back, no window would be active.
  if (QWidget* window = box.parentWidget()) window->activateWindow();
}

}  // namespace kolibra::app

#include "widget_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/application.h"
#include "app/tform1.h"

namespace kolibra::test {
namespace {

void Answer(QMessageBox* box, ModalBox& record, Dismiss how) {
  record.seen = true;
  record.object_name = box->objectName();
  record.title = box->windowTitle();
  record.text = box->text();
  record.icon = box->icon();
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(),
            [box](QAbstractButton* a, QAbstractButton* b) { return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x(); });
  for (QAbstractButton* button : buttons) record.buttons << button->text();
  if (box->defaultButton()) record.default_button = box->defaultButton()->text();
  record.application_modal = box->windowModality() == Qt::ApplicationModal;
  record.palette = box->palette();
  record.font = box->font();
  switch (how) {
    case Dismiss::kClickFirstButton: buttons.value(0)->click(); break;
    case Dismiss::kClickSecondButton: buttons.value(1)->click(); break;
    case Dismiss::kEnter: QTest::keyClick(box, Qt::Key_Return); break;
    case Dismiss::kEscape: QTest::keyClick(box, Qt::Key_Escape); break;
    case Dismiss::kCloseBox: box->close(); break;
  }
}

}  // namespace

void AnswerNextBox(ModalBox& box, Dismiss how) {
  auto* timer = new QTimer(qApp);
  // Polls for up to five seconds; the count lives in the lambda, so a timer still waiting when
  // the test ends leaks nothing.
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, deadline = 500, &box, how]() mutable {
    auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (modal && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      Answer(modal, box, how);
    } else if (--deadline == 0) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

std::unique_ptr<TForm1> ShowActiveForm() {
  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::setActiveWindow(form.get());
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("the main window did not become active");
  return form;
}

void UseLocale(const char* name, TForm1* form) {
  qputenv("LC_ALL", name);
  if (form) {
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(form, &change);
  }
}

void InitTestApplication() {
  // One locale for every widget test, whatever the caller's environment says; a test registered
  // for another locale names it in KOLIBRA_TEST_LOCALE.
  const QByteArray locale = qgetenv("KOLIBRA_TEST_LOCALE");
  qputenv("LC_ALL", locale.isEmpty() ? QByteArray("en_US.UTF-8") : locale);
  app::InitApplication(*qApp, QStringLiteral("Kolibra"));
}

}  // namespace kolibra::test

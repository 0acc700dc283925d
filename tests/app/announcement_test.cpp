// What a screen reader is told when a page computes, through Qt 6.8's announcement event, on every
// platform the widget tests run on (the Windows build included, where the event goes to UI
// Automation): the result's name with its value, once per computation, and nothing for a rejected
// entry. The news is heard by an update handler in front of the program's own, which still passes
// it on. Older Qt shows a notification instead, which the AT-SPI client hears (screen_reader_test).
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

namespace {

QStringList heard;
QAccessible::UpdateHandler program_handler = nullptr;

void Hear(QAccessibleEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  if (event->type() == QAccessible::Announcement) heard << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#endif
  if (program_handler) program_handler(event);
}

}  // namespace

class AnnouncementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt's announcement event came with Qt 6.8");
#endif
  }
  void init() {
    kolibra::test::OpenForm(form_, "de_DE.UTF-8");
    heard.clear();
    program_handler = QAccessible::installUpdateHandler(&Hear);
  }
  void cleanup() {
    QAccessible::installUpdateHandler(program_handler);
    program_handler = nullptr;
    kolibra::test::CloseForm(form_);
  }

  void eachComputationAnnouncesTheResultOnce() {
    const auto& ui = form_->controls();
    ui.Edit1->setText(QStringLiteral("11,7"));
    ui.Button1->click();
    QCOMPARE(heard, QStringList{QStringLiteral("Minimal-Re-Zahl: 117000")});
    ui.Edit1->setText(QStringLiteral("15"));
    ui.Button1->click();
    QCOMPARE(heard,
             (QStringList{QStringLiteral("Minimal-Re-Zahl: 117000"), QStringLiteral("Minimal-Re-Zahl: 150000")}));
  }

  void aRejectedEntryAnnouncesNothing() {
    const auto& ui = form_->controls();
    ui.Edit1->setText(QStringLiteral("elf"));
    kolibra::test::ModalBox box;
    kolibra::test::AnswerNextBox(box, kolibra::test::Dismiss::kEnter);
    ui.Button1->click();
    QVERIFY(box.seen);
    QVERIFY(heard.isEmpty());
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(AnnouncementTest)
#include "announcement_test.moc"

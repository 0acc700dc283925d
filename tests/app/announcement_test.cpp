// What a screen reader is told when a page computes, through Qt 6.8's announcement event, on every
// platform the widget tests run on (the Windows build included, where the event goes to UI
// Automation): the result's name with its value, once per computation, and nothing for a rejected
// entry; a unit changed by the keyboard in its box, in words. The news is heard by an update
// handler in front of the program's own, which still passes it on. Older Qt shows a notification
// instead, which the AT-SPI client hears (screen_reader_test).
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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

  // A unit changed in the closed box that has the focus is announced in its words (the box keeps
  // the screen reader's focus, so the reader is told by the program); a change while the box lacks
  // the focus or its list is open, and a typed text that names no unit, announce nothing.
  void aUnitChangedInTheFocusedBoxIsAnnouncedInWords() {
    auto* box = form_->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    if (box == nullptr) QFAIL("no ComboBox1");
    for (QWidget* w = box; w; w = w->parentWidget()) {
      auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
      if (tabs && tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
    }
    box->setCurrentIndex(2);  // without the focus
    QVERIFY(heard.isEmpty());
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(heard, (QStringList{QStringLiteral("Quadrat-Dezimeter"), QStringLiteral("Quadrat-Millimeter")}));
    heard.clear();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, QStringLiteral("k"));
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(heard.isEmpty());
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    box->setCurrentIndex(1);
    box->hidePopup();
    QTRY_VERIFY(!box->view()->isVisible());
    QVERIFY2(heard.isEmpty(), qPrintable(heard.join(QStringLiteral(" / "))));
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

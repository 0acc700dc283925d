// The page "Minimal-ReZahl" in the real window: entry, rejection and faults.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/tform1.h"
#include "pages/entry_field.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;

class MinRePageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { kolibra::test::OpenForm(form_); }
  void cleanup() { kolibra::test::CloseForm(form_); }

  void computesTheEstimate_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start value") << "10"
                                 << "100000";
    QTest::newRow("comma") << "11,7"
                           << "117000";
    QTest::newRow("point") << "11.7"
                           << "117000";
    QTest::newRow("blanks and tab around") << " \t15 "
                                           << "150000";
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("negative") << "-2"
                              << "-20000";
    // 0.03125 * 10000 = 312.5, a tie that goes to the even 312.
    QTest::newRow("half to even") << "0,03125"
                                  << "312";
    // A product rounded to exactly 1234.5 would tie to the even 1234; 1235 needs the small excess
    // of the double nearest 0.12345 to survive the multiplication.
    QTest::newRow("exact product") << "0.12345"
                                   << "1235";
    // 3000000000 exceeds the largest signed 32-bit integer, 2147483647.
    QTest::newRow("beyond 32 bits") << "300000"
                                    << "3000000000";
  }
  void computesTheEstimate() {
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    const auto& ui = form_->controls();
    ui.Edit1->setText(entry);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(ui.Edit2->text(), shown);
    // A second click on the unchanged entry must give the same text, not build on the first
    // result.
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(ui.Edit2->text(), shown);
  }

  void rejectsABadEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("dismiss");
    QTest::newRow("letter after number, OK") << "11,7x" << int(Dismiss::kClickFirstButton);
    QTest::newRow("two commas, Enter") << "1,2,3" << int(Dismiss::kEnter);
    QTest::newRow("empty, Esc") << "" << int(Dismiss::kEscape);
    // Too large for a double, so rejected as an entry; 1e5000 in the fault test takes the other
    // path.
    QTest::newRow("beyond the double range, close box") << "1e400" << int(Dismiss::kCloseBox);
    // Unlike the blanks and the tab accepted above, U+00A0 is not trimmed.
    QTest::newRow("non-breaking space") << QString::fromUtf8("10\u00a0") << int(Dismiss::kEnter);
  }
  void rejectsABadEntry() {
    QFETCH(QString, entry);
    QFETCH(int, dismiss);
    const auto& ui = form_->controls();
    // A valid result first, so that the last check can tell an untouched Edit2 from a cleared one.
    ui.Edit1->setText(QStringLiteral("10"));
    ui.Button1->click();
    QCOMPARE(ui.Edit2->text(), QStringLiteral("100000"));
    ui.Edit1->setText(entry);
    ui.Button2->setFocus();  // the focus must come back to the field
    ModalBox box;
    // Must be set up before the click, because the modal box opens while the click is being
    // handled.
    AnswerNextBox(box, static_cast<Dismiss>(dismiss));
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Kolibra"));
    QCOMPARE(box.text, QStringLiteral("Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen "));
    // The 56 characters include the trailing blank.
    QCOMPARE(box.text.size(), 56);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("&OK")});
    QCOMPARE(box.default_button, QStringLiteral("&OK"));
    QVERIFY(box.application_modal);
    QVERIFY(!QApplication::activeModalWidget());
    // Focus may return only after further events, hence the retrying compare.
    QTRY_COMPARE(QApplication::focusWidget(), ui.Edit1);
    QCOMPARE(ui.Edit1->selectedText(), entry);
    QCOMPARE(ui.Edit1->text(), entry);
    QCOMPARE(ui.Edit2->text(), QStringLiteral("100000"));
  }

  // Each rejection shows the window's one box again, which holds no window of the window system
  // while closed (a screen reader lists every window, shown or not). A rejection while it is open
  // (a screen reader can press a button behind a modal box) gets a second box, gone once answered.
  void rejectionBoxesComeAndGo() {
    const auto& ui = form_->controls();
    ui.Edit1->setText(QStringLiteral("abc"));
    QList<QPointer<QMessageBox>> opened;  // the box open at each press from outside, in order
    ModalBox behind;
    bool waiting = true;  // for a box to answer
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!waiting || !open || !open->isVisible()) return;
      waiting = false;
      opened << open;
      if (opened.size() == 1) {
        // A timer does not fire again while its own handler runs: the second box is answered by
        // one of its own.
        AnswerNextBox(behind, Dismiss::kEnter);
        ui.Button1->click();  // shows the second box and returns once it is answered
        QVERIFY(behind.seen);
        QCOMPARE(behind.text, QString::fromUtf8(kolibra::pages::kRejectionMessage));
        QCOMPARE(form_->findChildren<QMessageBox*>(), QList<QMessageBox*>{open});  // the second is gone
      }
      QTest::keyClick(open, Qt::Key_Return);
    });
    poll.start(10);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QVERIFY(!opened[0].isNull());         // the first box is kept,
    QVERIFY(!opened[0]->isVisible());     // closed,
    QVERIFY(!opened[0]->windowHandle());  // without a window
    QTRY_COMPARE(QApplication::focusWidget(), ui.Edit1);
    waiting = true;
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[1], opened[0]);  // and shown again
    QVERIFY(!opened[0]->windowHandle());
    QTRY_COMPARE(QApplication::focusWidget(), ui.Edit1);
    QCOMPARE(ui.Edit1->selectedText(), QStringLiteral("abc"));
  }

  void aFaultReachesTheErrorDialogAndOkGoesOn_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("infinity") << "Inf";
    QTest::newRow("nan") << "Nan";
    // 1e15 * 10000 = 1e19, above 2^63, about 9.22e18.
    QTest::newRow("product beyond 2^63") << "1e15";
    QTest::newRow("beyond the extended range") << "1e5000";
  }
  void aFaultReachesTheErrorDialogAndOkGoesOn() {
    QFETCH(QString, entry);
    const auto& ui = form_->controls();
    ui.Edit1->setText(QStringLiteral("15"));
    ui.Button1->click();
    ui.Edit1->setText(entry);
    ModalBox box;
    AnswerNextBox(box, Dismiss::kClickFirstButton);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.object_name, QStringLiteral("GeneralErrorDialog"));
    QCOMPARE(box.title, QStringLiteral("Kolibra"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text,
             QStringLiteral("Invalid floating point operation.\n\n"
                            "Press OK to ignore and risk data corruption.\nPress Cancel to kill the program."));
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("&OK"), QStringLiteral("Cancel")}));
    QCOMPARE(box.default_button, QStringLiteral("&OK"));
    // Still 15 * 10000 from before the fault.
    QCOMPARE(ui.Edit2->text(), QStringLiteral("150000"));
    // The window goes on working.
    ui.Edit1->setText(QStringLiteral("11,7"));
    ui.Button1->click();
    QCOMPARE(ui.Edit2->text(), QStringLiteral("117000"));
  }

 private:
  // Owns the window; references from controls() must not outlive cleanup().
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(MinRePageTest)
#include "min_re_page_test.moc"

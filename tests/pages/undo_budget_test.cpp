// An entry field's undo history keeps to its budget of 4 096 characters, weighed by what each
// edit removes and inserts; a restart of the history leaves the caret and selection where they were.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

class UndoBudgetTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { kolibra::test::OpenForm(form_, "de_DE.UTF-8"); }
  void cleanup() { kolibra::test::CloseForm(form_); }

  // Also where a text replaces the same text: every character is removed and inserted again.
  void pastesWeighWhatTheyReplace_data() {
    QTest::addColumn<bool>("over_selection");
    QTest::addColumn<bool>("undoable");
    QTest::newRow("1500 appended to 1500: 3000") << false << true;
    QTest::newRow("1500 pasted over the same 1500: 4500") << true << false;
  }
  void pastesWeighWhatTheyReplace() {
    QFETCH(bool, over_selection);
    QFETCH(bool, undoable);
    const auto& ui = form_->controls();
    ui.Edit1->clear();
    ui.Edit1->setFocus();
    QApplication::clipboard()->setText(QString(1500, QLatin1Char('7')));
    QTest::keyClick(ui.Edit1, Qt::Key_V, Qt::ControlModifier);
    if (over_selection) ui.Edit1->selectAll();
    QTest::keyClick(ui.Edit1, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();  // a restart of the history runs once the paste is done
    QCOMPARE(ui.Edit1->text().size(), over_selection ? 1500 : 3000);
    QCOMPARE(ui.Edit1->isUndoAvailable(), undoable);
  }

  // A paste beyond the budget into the middle of the text: the history starts again, and the
  // caret stays right after the pasted text, not at the end where setting the text puts it.
  void aRestartKeepsTheCaretAfterThePaste() {
    const auto& ui = form_->controls();
    ui.Edit1->setFocus();
    ui.Edit1->setText(QStringLiteral("12"));
    ui.Edit1->setCursorPosition(1);
    QApplication::clipboard()->setText(QString(5000, QLatin1Char('7')));
    QTest::keyClick(ui.Edit1, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(ui.Edit1->text(), QLatin1Char('1') + QString(5000, QLatin1Char('7')) + QLatin1Char('2'));
    QVERIFY(!ui.Edit1->isUndoAvailable());
    QCOMPARE(ui.Edit1->cursorPosition(), 5001);
    QVERIFY(!ui.Edit1->hasSelectedText());
  }

  void typingStaysUndoable() {
    const auto& ui = form_->controls();
    ui.Edit1->setFocus();
    ui.Edit1->selectAll();
    QTest::keyClicks(ui.Edit1, QStringLiteral("11,7"));
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(ui.Edit2->text(), QStringLiteral("117000"));
    ui.Edit1->setFocus();
    QTest::keyClick(ui.Edit1, Qt::Key_End);
    QTest::keyClick(ui.Edit1, Qt::Key_Backspace);
    QTest::keyClicks(ui.Edit1, QStringLiteral("5"));
    QCOMPARE(ui.Edit1->text(), QStringLiteral("11,5"));
    QCoreApplication::processEvents();
    // Back step by step through the typed number (the field's own steps) to the start value.
    QStringList undone;
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(ui.Edit1, Qt::Key_Z, Qt::ControlModifier);
      undone << ui.Edit1->text();
    }
    QVERIFY2(undone.contains(QStringLiteral("11,7")), qPrintable(undone.join(QLatin1Char('|'))));
    QCOMPARE(undone.last(), QStringLiteral("10"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(UndoBudgetTest)
#include "undo_budget_test.moc"

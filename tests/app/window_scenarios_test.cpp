// One scenario per page from typing to the result, the rejection box and the error dialog, on
// whatever platform the test is given: the texts are the same on every platform. Each result is
// also written to the log ("scenario: ..."), so that two platforms' runs can be compared line
// by line.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;

// Works the form by key presses and clicks and compares the texts its widgets and boxes then show.
// QtTest runs init and cleanup around each slot and each data row, so a scenario gets a form
// opened for it alone. ShowPage brings a formula's sheet to the front before it is used. A box's
// answer is arranged before the key or click that opens it, since the test gets control back only
// after the box has been dealt with.
class WindowScenariosTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { kolibra::test::OpenForm(form_); }
  void cleanup() { kolibra::test::CloseForm(form_); }

  void typedEntriesGiveTheResult_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("entries");  // typed into the page's entry fields in order
    QTest::addColumn<QString>("shown");
    QTest::newRow("Minimal-ReZahl") << QByteArray("de_DE.UTF-8") << 0 << QStringList{"11,7"} << "117000";
    // This row and the next type the same entries, so the locale alone accounts for "10.55"
    // against "10,55".
    QTest::newRow("Profildicke, point") << QByteArray("en_US.UTF-8") << 1 << QStringList{"55", "2000"} << "10.55";
    QTest::newRow("Profildicke, comma") << QByteArray("de_DE.UTF-8") << 1 << QStringList{"55", "2000"} << "10,55";
    QTest::newRow("Re-Zahl") << QByteArray("de_DE.UTF-8") << 2 << QStringList{"600", "50"} << "  582750";
  }
  void typedEntriesGiveTheResult() {
    QFETCH(QByteArray, locale);
    QFETCH(int, page);
    QFETCH(QStringList, entries);
    QFETCH(QString, shown);
    kolibra::test::UseLocale(locale.constData(), form_.get());
    const TForm1::FormulaPage& formula = form_->formulaPages()[static_cast<std::size_t>(page)];
    // The loop below runs over the entries, not the fields: a row with one entry leaves the second
    // field alone, and a row can have two at most.
    const QList<QLineEdit*> fields = {formula.controls.first, formula.controls.second};
    ShowPage(formula);
    for (qsizetype i = 0; i < entries.size(); ++i) {
      fields[i]->setFocus(Qt::TabFocusReason);
      // Typing replaces the selection; without it the keys would be added to the text already
      // there.
      fields[i]->selectAll();
      QTest::keyClicks(fields[i], entries[i]);
    }
    QTest::keyClick(fields[0], Qt::Key_Return);
    // Logged before the comparison, because a failing QCOMPARE leaves the slot at once and the
    // line would be missing from the log.
    qInfo("scenario: %s -> \"%s\"", QTest::currentDataTag(), formula.controls.result->text().toUtf8().constData());
    QCOMPARE(formula.controls.result->text(), shown);
  }

  void aRejectedEntryShowsTheBox() {
    const auto& ui = form_->controls();
    // Calculates once with valid input, so that there is a result in Edit2 for the last check to
    // find unchanged.
    ui.Button1->click();
    ui.Edit1->selectAll();
    QTest::keyClicks(ui.Edit1, QStringLiteral("abc"));
    ModalBox box;
    AnswerNextBox(box, Dismiss::kEnter);
    QTest::keyClick(ui.Edit1, Qt::Key_Return);
    QVERIFY(box.seen);
    qInfo("scenario: rejection box \"%s\" [%s]", box.text.toUtf8().constData(),
          box.buttons.join(u',').toUtf8().constData());
    QCOMPARE(box.text, QStringLiteral("Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen "));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("&OK")});
    QCOMPARE(ui.Edit2->text(), QStringLiteral("100000"));  // the last result stays
  }

  void aFaultShowsTheErrorDialogAndOkGoesOn() {
    const auto& ui = form_->controls();
    ShowPage(form_->formulaPages()[1]);
    ui.Edit3->setText(QStringLiteral("0"));
    ModalBox box;
    AnswerNextBox(box, Dismiss::kClickFirstButton);
    ui.Button2->click();
    QVERIFY(box.seen);
    // Line breaks are written as \n to keep the scenario on one log line. The replacement works on
    // a copy, as box.text is still compared below with its real breaks.
    qInfo("scenario: error dialog \"%s\" [%s]",
          QString(box.text).replace(u'\n', QStringLiteral("\\n")).toUtf8().constData(),
          box.buttons.join(u',').toUtf8().constData());
    QCOMPARE(box.text, QStringLiteral("Division by zero.\n\nPress OK to ignore and risk data corruption.\n"
                                      "Press Cancel to kill the program."));
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("&OK"), QStringLiteral("Cancel")}));
    ui.Edit3->setText(QStringLiteral("55"));
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10.55"));
  }

 private:
  void ShowPage(const TForm1::FormulaPage& page) {
    const auto& ui = form_->controls();
    // isAncestorOf does not count a widget as its own ancestor, hence the second test for
    // TabSheet5 itself. Such a page needs only the outer tab 1; the others need outer tab 0 and
    // then their own tab in PageControl1.
    const bool outer_second = ui.TabSheet5->isAncestorOf(page.sheet) || page.sheet == ui.TabSheet5;
    ui.PageControl2->setCurrentIndex(outer_second ? 1 : 0);
    if (!outer_second) ui.PageControl1->setCurrentIndex(ui.PageControl1->indexOf(page.sheet));
    QVERIFY(page.sheet->isVisible());
  }

  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(WindowScenariosTest)
#include "window_scenarios_test.moc"

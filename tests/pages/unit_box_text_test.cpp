// What a unit box shows is what its page computes with: a text typed into the box selects the item
// it names, or no item (the formula's base unit), at once, and a screen reader reads the same. The
// pages' handlers read only the index; a typed text that left the old index in place computed a
// result 1000 times off beside a box naming the right unit.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/accessibility.h"
#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

namespace {

// How the typed text reaches the page's calculation.
enum class Run { kEnterInTheBox, kClickOnTheButton, kTabAwayThenClick };

// The value a screen reader gets for what the box shows: an item's own text is spoken in words,
// any other text as it stands.
QString Spoken(const QComboBox* combo) {
  const int index = combo->currentIndex();
  return index >= 0 && combo->currentText() == combo->itemText(index) ? kolibra::app::UnitInWords(combo->currentText())
                                                                      : combo->currentText();
}

}  // namespace

class UnitBoxTextTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { kolibra::test::OpenForm(form_, "de_DE.UTF-8"); }
  void cleanup() { kolibra::test::CloseForm(form_); }

  // Each box with a text naming one of its items in another case and with blanks around it, and
  // with a text naming none; the text stays as typed.
  void typedTextSelectsTheItemItNames_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::newRow("ComboBox1 item") << "ComboBox1"
                                    << " [MM^2] ; quadrat-millimeter  " << 0;
    QTest::newRow("ComboBox1 other") << "ComboBox1"
                                     << "Hektar" << -1;
    QTest::newRow("ComboBox2 item") << "ComboBox2"
                                    << "[kg] ; kilo-gramm" << 1;
    QTest::newRow("ComboBox2 other") << "ComboBox2"
                                     << "k" << -1;
    QTest::newRow("ComboBox3 item") << "ComboBox3"
                                    << "  [m/s] ; Meter pro Sekunde" << 0;
    QTest::newRow("ComboBox3 other") << "ComboBox3"
                                     << "Knoten" << -1;
    QTest::newRow("ComboBox4 item") << "ComboBox4"
                                    << "[m] ; Meter " << 1;
    QTest::newRow("ComboBox4 other") << "ComboBox4"
                                     << "[m] ; Meterx" << -1;
    // Part of an item's text is no item: the page counts it in its base unit.
    QTest::newRow("ComboBox4 part of an item") << "ComboBox4"
                                               << "[mm]" << -1;
  }
  void typedTextSelectsTheItemItNames() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QComboBox* combo = Box(box);
    Type(combo, typed);
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(combo->currentIndex(), index);
    // A screen reader reads the box's value as it is shown.
    QCOMPARE(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value), Spoken(combo));

    // Leaving the box keeps the index, and the text where it names no item; a text that names one
    // shows as the item's own text from then on. So through a round of the other pages.
    const QString kept = index < 0 ? typed : combo->itemText(index);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != combo);
    QCOMPARE(combo->currentText(), kept);
    QCOMPARE(combo->currentIndex(), index);
    auto& ui = form_->controls();
    for (int round = 0; round < 2; ++round) {
      ui.PageControl2->setCurrentIndex(1 - ui.PageControl2->currentIndex());
      ui.PageControl1->setCurrentIndex(1 - ui.PageControl1->currentIndex());
    }
    ui.PageControl2->setCurrentIndex(0);
    ui.PageControl1->setCurrentIndex(0);
    ShowPageOf(combo);
    QCOMPARE(combo->currentText(), kept);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value), Spoken(combo));

    // An item chosen from the list after typing is shown and computed as chosen.
    const int chosen = index == 0 ? 1 : 0;
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QAbstractItemView* list = combo->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(chosen, 0)).center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), chosen);
    QCOMPARE(combo->currentText(), combo->itemText(chosen));
    QCOMPARE(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value),
             kolibra::app::UnitInWords(combo->itemText(chosen)));
  }

  // The page's result from the start values with one unit typed, whichever way it is run, is the
  // one of the item the text names, or of the base unit (dm², g, m, m/s).
  void resultUsesTheTypedUnit_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    const struct {
      const char* name;
      Run run;
    } kRuns[] = {{"Enter", Run::kEnterInTheBox},
                 {"click", Run::kClickOnTheButton},
                 {"Tab, click", Run::kTabAwayThenClick}};
    for (const auto& run : kRuns) {
      auto row = [&](const char* what) {
        return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(what), QLatin1String(run.name))));
      };
      // 300 at 50 km/h: 300 m give 1000 times the millimetre result "  291375".
      *row("chord [m] ; Meter") << "ComboBox4"
                                << "[m] ; Meter"
                                << "291375000";
      *row("chord in metres by default") << "ComboBox4"
                                         << "Fuß"
                                         << "291375000";
      *row("chord [mm] ; millimeter") << "ComboBox4"
                                      << " [mm] ; millimeter"
                                      << "  291375";
      // 50 m/s, 0.3 m.
      *row("speed [m/s]") << "ComboBox3"
                          << "[m/s] ; Meter pro Sekunde"
                          << " 1048950";
      *row("speed in m/s by default") << "ComboBox3"
                                      << "Knoten"
                                      << " 1048950";
      // 55 dm², 2000 g: "10,55"; 55 m² give a tenth of it, 2000 kg the square root of 1000 times it.
      *row("area [m^2]") << "ComboBox1"
                         << "[M^2] ; QUADRAT-METER"
                         << " 1,06";
      *row("area in dm² by default") << "ComboBox1"
                                     << "ha"
                                     << "10,55";
      *row("mass [kg]") << "ComboBox2"
                        << "[kg] ; Kilo-Gramm  "
                        << "333,71";
      *row("mass in g by default") << "ComboBox2"
                                   << "k"
                                   << "10,55";
      Q_UNUSED(run.run);
    }
  }
  void resultUsesTheTypedUnit() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const Run run = tag.endsWith(QLatin1String("Tab, click")) ? Run::kTabAwayThenClick
                    : tag.endsWith(QLatin1String("click"))    ? Run::kClickOnTheButton
                                                              : Run::kEnterInTheBox;
    QComboBox* combo = Box(box);
    const TForm1::FormulaPage& page = *form_->PageOf(combo);
    Type(combo, typed);
    switch (run) {
      case Run::kEnterInTheBox: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
      case Run::kClickOnTheButton: QTest::mouseClick(page.button, Qt::LeftButton); break;
      case Run::kTabAwayThenClick:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::mouseClick(page.button, Qt::LeftButton);
        break;
    }
    QCOMPARE(page.controls.result->text(), result);
    if (run == Run::kEnterInTheBox) QCOMPARE(combo->currentText(), typed);
  }

  // Undo and redo in the box change its text as typing does, and the index with it.
  void undoFollowsToo() {
    QComboBox* combo = Box(QStringLiteral("ComboBox3"));
    Type(combo, QStringLiteral("[m/s] ; Meter pro Sekundex"));
    QCOMPARE(combo->currentIndex(), -1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(combo->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(combo->currentText(), QStringLiteral("[m/s] ; Meter pro Sekundex"));
    QCOMPARE(combo->currentIndex(), -1);
  }

 private:
  QComboBox* Box(const QString& name) const { return form_->findChild<QComboBox*>(name); }

  void ShowPageOf(QWidget* control) {
    const auto& ui = form_->controls();
    if (ui.TabSheet2->isAncestorOf(control)) ui.PageControl1->setCurrentIndex(1);
    if (ui.TabSheet5->isAncestorOf(control)) ui.PageControl2->setCurrentIndex(1);
  }

  // As a person does: into the box with the keyboard's focus, over its whole text, key by key.
  // Where the box completes the text typed so far to an item (its rest selected), Delete
  // declines that.
  void Type(QComboBox* combo, const QString& text) {
    ShowPageOf(combo);
    combo->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), combo);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, text);
    if (combo->lineEdit()->hasSelectedText()) QTest::keyClick(combo, Qt::Key_Delete);
  }

  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(UnitBoxTextTest)
#include "unit_box_text_test.moc"

// What the two pages with two entries share, row by row: the first entry is read first, and an
// arithmetic fault leaves the last result in place.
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
using kolibra::test::UseLocale;

namespace {

// Indexes into formulaPages(): the data rows name their page with them, and Open picks it.
constexpr int kProfileThickness = 1;
constexpr int kReynolds = 2;

}  // namespace

// Drives the thickness and Reynolds pages through the same steps, with the page as a column of the
// data. A test opens the window, computes the start values for a known result, enters something
// that must fail, answers the box that appears and checks that the known result is still shown.
// The test of the faults then computes once more with good entries. The locale differs by row, so
// the tests call Open themselves instead of using an init slot.
class TwoEntryPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { kolibra::test::CloseForm(form_); }

  void onlyTheFirstBadEntryIsRejected_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("dismiss");
    QTest::addColumn<QString>("previous");
    // The locale is wrapped in QByteArray because Qt Test stores a bare string literal as a
    // QString, which would not match the column's type. Both entries are bad, so that the row can
    // tell which one is reported.
    QTest::newRow("area before mass") << QByteArray("en_US.UTF-8") << kProfileThickness << "5 5"
                                      << "zwei" << int(Dismiss::kEnter) << "10.55";
    // The first entry ends in the letter O, not in a zero.
    QTest::newRow("chord before speed") << QByteArray("de_DE.UTF-8") << kReynolds << "30O"
                                        << "--5" << int(Dismiss::kClickFirstButton) << "  291375";
  }
  void onlyTheFirstBadEntryIsRejected() {
    QFETCH(QByteArray, locale);
    QFETCH(int, page);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, dismiss);
    QFETCH(QString, previous);
    const TForm1::FormulaPage& formula = Open(locale, page);
    // QVERIFY leaves its function with a plain return, so it cannot stand in Open, which returns a
    // reference.
    QVERIFY(formula.sheet->isVisible());
    const auto& controls = formula.controls;
    // Computes the start values, so that there is a result to keep when the next click fails.
    formula.button->click();
    QCOMPARE(controls.result->text(), previous);
    controls.first->setText(first);
    controls.second->setText(second);
    ModalBox box;
    // The answer is arranged before the click, because a modal box holds up the click until it is
    // closed.
    AnswerNextBox(box, static_cast<Dismiss>(dismiss));
    QTest::mouseClick(formula.button, Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Fehlerhafte Eingabe ! , bitte nur Zahlenwerte eintragen "));
    QVERIFY(!QApplication::activeModalWidget());  // only one box: the second entry is not read
    QTRY_COMPARE(QApplication::focusWidget(), controls.first);
    // The whole entry is selected, so that typing replaces it.
    QCOMPARE(controls.first->selectedText(), first);
    QCOMPARE(controls.result->text(), previous);
  }

  // After the error dialog's OK the next click works.
  void faultsKeepThePreviousResult_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("dismiss");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QStringList>("next_entries");
    QTest::addColumn<QList<int>>("next_units");
    QTest::addColumn<QString>("next");
    // The closing good entries double the start mass of 2000 g, which multiplies the result by the
    // square root of 2: 10.55 becomes 14.92.
    auto thickness = [](const char* name, const char* area, int area_unit, const char* mass, int mass_unit,
                        const char* message) {
      QTest::newRow(name) << QByteArray("en_US.UTF-8") << kProfileThickness << QStringList{area, mass}
                          << QList<int>{area_unit, mass_unit} << message << int(Dismiss::kClickFirstButton) << "10.55"
                          << QStringList{"55", "4000"} << QList<int>{1, 0} << "14.92";
    };
    thickness("area 0", "0", 1, "2000", 0, "Division by zero");
    thickness("0 over 0", "0", 1, "0", 0, "Invalid floating point operation");
    // The quotient of mass and area is negative here and has no real square root.
    thickness("opposite signs", "-55", 1, "2000", 0, "Invalid floating point operation");
    thickness("both infinite", "Inf", 1, "inf", 1, "Invalid floating point operation");
    // 1.8e306 m² is 1.8e308 dm², just above the largest double, about 1.797e308. The next row gets
    // there with 1.8e305 kg in grams.
    thickness("area beyond range", "1,8e306", 2, "2000", 0, "Floating point overflow");
    thickness("mass beyond range", "55", 1, "1.8e305", 1, "Floating point overflow");
    auto reynolds = [](const char* name, const char* chord, const char* speed, const char* message) {
      QTest::newRow(name) << QByteArray("de_DE.UTF-8") << kReynolds << QStringList{chord, speed} << QList<int>{1, 0}
                          << message << int(Dismiss::kEnter) << "  291375" << QStringList{"0,2", "10"}
                          << QList<int>{1, 0} << "  139860";
    };
    // The product passes 1e310, although each entry fits a double by itself.
    reynolds("Re overflow", "1e300", "1e10", "Floating point overflow");
    reynolds("Re infinite times zero", "Inf", "0", "Invalid floating point operation");
  }
  void faultsKeepThePreviousResult() {
    QFETCH(QByteArray, locale);
    QFETCH(int, page);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, units);
    QFETCH(QString, message);
    QFETCH(int, dismiss);
    QFETCH(QString, previous);
    QFETCH(QStringList, next_entries);
    QFETCH(QList<int>, next_units);
    QFETCH(QString, next);
    const TForm1::FormulaPage& formula = Open(locale, page);
    QVERIFY(formula.sheet->isVisible());
    const auto& controls = formula.controls;
    formula.button->click();
    QCOMPARE(controls.result->text(), previous);
    Enter(controls, entries, units);
    ModalBox box;
    AnswerNextBox(box, static_cast<Dismiss>(dismiss));
    QTest::mouseClick(formula.button, Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.object_name, QStringLiteral("GeneralErrorDialog"));
    // Only the beginning is compared, since more text follows the blank line.
    QVERIFY2(box.text.startsWith(message + ".\n\n"), qPrintable(box.text));
    QCOMPARE(controls.result->text(), previous);
    Enter(controls, next_entries, next_units);
    formula.button->click();
    QCOMPARE(controls.result->text(), next);
  }

 private:
  // A new window under `locale`, showing `page`.
  const TForm1::FormulaPage& Open(const QByteArray& locale, int page) {
    // The locale is set before the window is made, so that the window starts under it.
    UseLocale(locale.constData());
    form_ = kolibra::test::ShowActiveForm();
    // As a click on its tab shows it: the second of the first outer tab, or the second outer tab.
    const auto& ui = form_->controls();
    if (page == kProfileThickness) ui.PageControl1->setCurrentIndex(1);
    if (page == kReynolds) ui.PageControl2->setCurrentIndex(1);
    const TForm1::FormulaPage& formula = form_->formulaPages()[static_cast<std::size_t>(page)];
    return formula;
  }
  // Expects two entries and two unit indexes, in the page's order: area and mass, or chord and
  // speed.
  static void Enter(const kolibra::pages::PageControls& controls, const QStringList& entries, const QList<int>& units) {
    controls.first->setText(entries[0]);
    controls.first_unit->setCurrentIndex(units[0]);
    controls.second->setText(entries[1]);
    controls.second_unit->setCurrentIndex(units[1]);
  }

  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(TwoEntryPagesTest)
#include "two_entry_pages_test.moc"

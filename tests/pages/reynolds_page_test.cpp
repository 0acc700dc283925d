// The page "Re-Zahl berechnen" in the real window.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

// Checks the Reynolds page through its real controls: first the texts, unit lists and selections
// it starts with, then the result shown for typed entries. Qt Test runs init and cleanup around
// each test function and each data row, so a row gets its own call of OpenForm and does not rely
// on what an earlier one typed. The expected results are written for the German locale, with a
// decimal comma.
class ReynoldsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    kolibra::test::OpenForm(form_, "de_DE.UTF-8");
    form_->controls().PageControl2->setCurrentIndex(1);
  }
  void cleanup() { kolibra::test::CloseForm(form_); }

  void showsItsTextsAndUnits() {
    const auto& ui = form_->controls();
    // split keeps empty parts, so the last "" in the expected list stands for a line break at the
    // end of the memo.
    const QStringList memo = ui.Memo3->toPlainText().split(QLatin1Char('\n'));
    const QStringList expected{
        "Die Re-Zahl oder Reynolds-Zahl spielt in der Aerodynamik eine wichtige Rolle.",
        "",
        "Siehe hierzu auch :",
        "https://de.wikipedia.org/wiki/Reynolds-Zahl",
        "",
        "Für den Flugmodellbau kommt man mit der folgenden Formel (Luft als Medium) ganz gut klar.",
        "",
        "Re = t * v * 69930",
        "t = Profiltiefe in [m]",
        "v = Geschwindigkeit in [m/s]",
        "",
        "Die Zahl 69930 ergibt sich aus Werten für Luftdichte und dynamische Viskosität der Luft.",
        "Wenn man es genauer rechnen will , oder auch für andere Gase , dann wird alles sehr viel komplizierter , "
        "weil dann auch noch die Temperatur und der Druck eine ",
        "Rolle spielt.",
        "",
    };
    QCOMPARE(memo, expected);
    QCOMPARE(ui.ComboBox4->count(), 2);
    QCOMPARE(ui.ComboBox4->itemText(0), QStringLiteral("[mm] ; Millimeter"));
    QCOMPARE(ui.ComboBox4->itemText(1), QStringLiteral("[m] ; Meter"));
    QCOMPARE(ui.ComboBox3->count(), 2);
    QCOMPARE(ui.ComboBox3->itemText(0), QStringLiteral("[m/s] ; Meter pro Sekunde"));
    QCOMPARE(ui.ComboBox3->itemText(1), QStringLiteral("[km/h] ; Kilometer pro Stunde"));
    QCOMPARE(ui.ComboBox4->currentIndex(), 0);
    QCOMPARE(ui.ComboBox3->currentIndex(), 1);
    // The result stays empty until the button is clicked.
    QCOMPARE(ui.Edit8->text(), QString());
  }

  void computesTheReynoldsNumber_data() {
    QTest::addColumn<QString>("chord");
    QTest::addColumn<int>("chord_unit");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("speed_unit");
    QTest::addColumn<QString>("shown");
    // 300 mm is 0.3 m and 50 km/h is 13.8889 m/s, so 0.3 * 13.8889 * 69930 gives 291375, padded on
    // the left to eight characters.
    QTest::newRow("start values") << "300" << 0 << "50" << 1 << "  291375";
    QTest::newRow("metres") << "0,3" << 1 << "13.8889" << 0 << "  291375";
    QTest::newRow("200 mm at 10 m/s") << "200" << 0 << "10" << 0 << "  139860";
    QTest::newRow("negative chord") << "-300" << 0 << "50" << 1 << " -291375";
    // Index -1 leaves a box without a selection; the entries then count as metres and metres per
    // second.
    QTest::newRow("no unit selected") << "0.3" << -1 << "13,8889" << -1 << "  291375";
    // 100 * 100 * 69930 has nine digits: eight is a minimum width, and a longer result is not cut.
    QTest::newRow("more than eight digits") << "100" << 1 << "100" << 0 << "699300000";
    QTest::newRow("infinite") << "-inf" << 1 << "5" << 0 << "    -Inf";
    QTest::newRow("nan") << "300" << 0 << "NaN" << 1 << "     Nan";
    // 1e300 * 1e-48 * 69930 is 6.993e256, shown rounded to two digits.
    QTest::newRow("exponent form") << "1e300" << 1 << "1e-48" << 0 << "7,0E+0256";
  }
  void computesTheReynoldsNumber() {
    QFETCH(QString, chord);
    QFETCH(int, chord_unit);
    QFETCH(QString, speed);
    QFETCH(int, speed_unit);
    QFETCH(QString, shown);
    const auto& ui = form_->controls();
    ui.Edit6->setText(chord);
    ui.ComboBox4->setCurrentIndex(chord_unit);
    ui.Edit7->setText(speed);
    ui.ComboBox3->setCurrentIndex(speed_unit);
    QTest::mouseClick(ui.Button3, Qt::LeftButton);
    QCOMPARE(ui.Edit8->text(), shown);
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(ReynoldsPageTest)
#include "reynolds_page_test.moc"

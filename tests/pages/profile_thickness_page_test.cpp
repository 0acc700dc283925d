// The page "Flächenbelastung und Profildicke" in the real window.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;
using kolibra::test::UseLocale;

// Drives the second page of the real window through its widgets: a test fills the area and mass
// fields, picks units, presses Button2 and reads Edit5 or the message box. The result is 1.75 *
// sqrt(mass / area), with the mass in grams and the area in dm². The regional settings held by the
// window decide how entries are read and how the result is written, so several tests change them
// before pressing the button. Qt Test runs init and cleanup around each test and each data row, so
// no entry, result or setting carries over.
class ProfileThicknessPageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Fixing the locale here keeps the expected decimal point independent of the machine's
    // environment.
    kolibra::test::OpenForm(form_, "en_US.UTF-8");
    form_->controls().PageControl1->setCurrentIndex(1);
  }
  void cleanup() { kolibra::test::CloseForm(form_); }

  void showsItsTextsAndUnits() {
    const auto& ui = form_->controls();
    const QStringList memo = ui.Memo2->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.size(), 13);
    for (const int empty : {1, 3, 6, 8}) QCOMPARE(memo[empty], QString());
    QCOMPARE(memo[2], QStringLiteral("Flächenbelastung , Profildicke"));
    QVERIFY(memo[4].endsWith(QStringLiteral(" :")));
    QVERIFY(memo[5].startsWith(QStringLiteral("https://")));
    QCOMPARE(memo[9], QStringLiteral("Profildicke = 1,75*(G/F)^0,5 "));
    QCOMPARE(memo[10], QStringLiteral("Profildicke in [%]"));
    QCOMPARE(memo[11], QStringLiteral("G(Masse) in [gramm]"));
    QCOMPARE(memo[12], QStringLiteral("F(Fläche) in [dm^2]"));
    // The order matters: the handler's unit follows the index, and the data rows below pass 0, 1
    // and 2 for mm², dm² and m².
    const QStringList areas{"[mm^2] ; Quadrat-Millimeter", "[dm^2] ; Quadrat-Dezimeter", "[m^2] ; Quadrat-Meter"};
    const QStringList masses{"[g] ; Gramm", "[kg] ; Kilo-Gramm"};
    QCOMPARE(ui.ComboBox1->count(), 3);
    QCOMPARE(ui.ComboBox2->count(), 2);
    for (int i = 0; i < 3; ++i) QCOMPARE(ui.ComboBox1->itemText(i), areas[i]);
    for (int i = 0; i < 2; ++i) QCOMPARE(ui.ComboBox2->itemText(i), masses[i]);
    // The preselected units are dm² and g, those of the memo's formula.
    QCOMPARE(ui.ComboBox1->currentIndex(), 1);
    QCOMPARE(ui.ComboBox2->currentIndex(), 0);
    QVERIFY(ui.ComboBox1->isEditable());
    QVERIFY(ui.ComboBox2->isEditable());
    QCOMPARE(ui.Edit5->text(), QString());
  }

  void computesWithTheRegionalDecimalSeparator_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("area_unit");
    QTest::addColumn<QString>("mass");
    QTest::addColumn<int>("mass_unit");
    QTest::addColumn<QString>("shown");
    // 2000 / 55 = 36.36, its root is 6.030, and times 1.75 that gives 10.553, shown with two
    // decimals.
    QTest::newRow("start values, German") << QByteArray("de_DE.UTF-8") << "55" << 1 << "2000" << 0 << "10,55";
    QTest::newRow("start values, English") << QByteArray("en_US.UTF-8") << "55" << 1 << "2000" << 0 << "10.55";
    // 0.55 m² is 55 dm² and 2 kg is 2000 g, so the result matches the start values; likewise
    // 550000 mm² in the next row.
    QTest::newRow("m² and kg") << QByteArray("de_DE.UTF-8") << "0,55" << 2 << "2" << 1 << "10,55";
    QTest::newRow("mm²") << QByteArray("C") << "550000" << 0 << "2000" << 0 << "10.55";
    // Index -1 means no selection; the numbers then count as dm² and g.
    QTest::newRow("no unit selected") << QByteArray("en_US.UTF-8") << "55" << -1 << "2000" << -1 << "10.55";
    // 1.75 * sqrt(400 / 49) = 5.00 has four characters, so one blank pads it to a width of five.
    QTest::newRow("padded") << QByteArray("en_US.UTF-8") << "49" << 1 << "400" << 0 << " 5.00";
    QTest::newRow("mass 0") << QByteArray("de_DE.UTF-8") << "55" << 1 << "0" << 0 << " 0,00";
    QTest::newRow("infinite mass") << QByteArray("en_US.UTF-8") << "55" << 1 << "inf" << 0 << " +Inf";
    QTest::newRow("nan") << QByteArray("en_US.UTF-8") << "Nan" << 1 << "2000" << 0 << "  Nan";
    // 0 / -55 is -0, and the root of -0 is -0 again, so the sign survives into the text instead of
    // an error.
    QTest::newRow("zero over negative") << QByteArray("en_US.UTF-8") << "-55" << 1 << "0" << 0 << "-0.00";
    QTest::newRow("Arabic, Egypt") << QByteArray("ar_EG.UTF-8") << "55" << 1 << "2000" << 0 << "10,55";
  }
  void computesWithTheRegionalDecimalSeparator() {
    QFETCH(QByteArray, locale);
    QFETCH(QString, area);
    QFETCH(int, area_unit);
    QFETCH(QString, mass);
    QFETCH(int, mass_unit);
    QFETCH(QString, shown);
    // The window is already open under en_US, so the row's locale has to be applied to it before
    // the button is pressed.
    UseLocale(locale.constData(), form_.get());
    const auto& ui = form_->controls();
    ui.Edit3->setText(area);
    ui.ComboBox1->setCurrentIndex(area_unit);
    ui.Edit4->setText(mass);
    ui.ComboBox2->setCurrentIndex(mass_unit);
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QCOMPARE(ui.Edit5->text(), shown);
  }

  void aRejectedMassFocusesTheMassField() {
    const auto& ui = form_->controls();
    ui.Edit4->setText(QStringLiteral("2000g"));
    ModalBox box;
    // The answer must be arranged before the click, which does not return while the modal box is
    // open.
    AnswerNextBox(box, Dismiss::kEscape);
    ui.Button2->click();
    QVERIFY(box.seen);
    // Focus may arrive only after events are processed, hence the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), ui.Edit4);
    QCOMPARE(ui.Edit4->selectedText(), QStringLiteral("2000g"));
    QCOMPARE(ui.Edit5->text(), QString());
  }

  void blanksRejectWhereTheThousandsSeparatorIsABlank() {
    UseLocale("fr_FR.UTF-8", form_.get());
    const auto& ui = form_->controls();
    // The area is otherwise valid: the leading blank alone causes the rejection under this locale.
    ui.Edit3->setText(QStringLiteral(" 55"));
    ModalBox box;
    AnswerNextBox(box, Dismiss::kEnter);
    ui.Button2->click();
    QVERIFY(box.seen);
    // A rejection changes no setting: the next result still uses the comma.
    ui.Edit3->setText(QStringLiteral("55"));
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10,55"));
  }

  // The handlers read the window's settings, whatever the environment says.
  void readsAndWritesByTheWindowsSettings() {
    const auto& ui = form_->controls();
    // The window was opened under en_US, so a comma in the result can only come from these
    // settings.
    form_->setRegionalSettings({.decimal_separator = ',', .thousands_separator = '\''});
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10,55"));
    // Even the configured thousands separator is rejected inside a number, and the earlier result
    // stays in place.
    ui.Edit3->setText(QStringLiteral("5'5"));
    ModalBox box;
    AnswerNextBox(box, Dismiss::kEnter);
    ui.Button2->click();
    QVERIFY(box.seen);
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10,55"));
    form_->setRegionalSettings({.decimal_separator = '.', .thousands_separator = ','});
    ui.Edit3->setText(QStringLiteral("55"));
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10.55"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(ProfileThicknessPageTest)
#include "profile_thickness_page_test.moc"

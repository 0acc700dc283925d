// Number entry and result display through the real window under one locale, given by
// KOLIBRA_TEST_LOCALE; the test is registered once for each locale of the matrix below.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "desktop/system_settings.h"
#include "pages/entry_field.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;

namespace {

// What Qt's locale data gives for each locale, and what the program makes of it.
struct LocaleRow {
  // Language and territory alone, without the codeset: RowOf compares it with what stands before
  // the first dot of LC_ALL.
  const char* name;
  char16_t qt_decimal;
  char16_t qt_group;
  char decimal;
  char thousands;
};

// The no-break spaces of fr_FR and pl_PL are reduced to a blank, the two Arabic marks of ar_EG to
// a comma and an apostrophe. No row has '\0' as its thousands separator, which the entry table
// below relies on.
const LocaleRow kMatrix[] = {
    {"C", u'.', u',', '.', ','},          {"en_US", u'.', u',', '.', ','},
    {"de_DE", u',', u'.', ',', '.'},      {"fr_FR", u',', u'\u202F', ',', ' '},
    {"de_CH", u'.', u'\u2019', '.', ','},  // the right single quote has no mapping: the fallback
    {"pl_PL", u',', u'\u00A0', ',', ' '}, {"ar_EG", u'\u066B', u'\u066C', ',', '\''},
};

const LocaleRow* RowOf(const QByteArray& lc_all) {
  // "de_DE.UTF-8" gives "de_DE"; a name without a dot, such as "C", stays whole.
  const QByteArray language = lc_all.split('.').first();
  for (const LocaleRow& row : kMatrix) {
    if (language == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

class LocaleMatrixTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // InitTestApplication has set LC_ALL from KOLIBRA_TEST_LOCALE before this object exists. A
    // locale without a row fails here, and Qt Test then runs no test function, so none of them
    // meets a null row_.
    row_ = RowOf(qgetenv("LC_ALL"));
    QVERIFY2(row_, qPrintable("no row for LC_ALL=" + qEnvironmentVariable("LC_ALL")));
    qInfo("LC_ALL=%s", qgetenv("LC_ALL").constData());
  }

  // Qt Test calls this before each data row too, so every entry meets a newly built window.
  void init() { form_ = kolibra::test::ShowActiveForm(); }
  void cleanup() { form_.reset(); }

  void settingsAreTheReducedSeparatorsOfTheLocale() {
    // Two stages are compared apart: first Qt's own characters, so that a change in its locale
    // data shows up by itself, then the chars the window reduced them to.
    const QLocale locale = kolibra::desktop::NumericLocaleFromEnvironment();
    QCOMPARE(locale.decimalPoint(), QString(QChar(row_->qt_decimal)));
    QCOMPARE(locale.groupSeparator(), QString(QChar(row_->qt_group)));
    // Read at start-up, as the program does.
    QCOMPARE(form_->regionalSettings().decimal_separator, row_->decimal);
    QCOMPARE(form_->regionalSettings().thousands_separator, row_->thousands);
  }

  // An accepted entry shows its number times 10000: "11,7" gives 117000. With '\0' in the last
  // column an entry fares alike under every locale.
  void entryRejectsWhereTheThousandsSeparatorOccurs_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");       // empty: rejected under every locale
    QTest::addColumn<char>("rejected_with");  // also rejected where this is the thousands separator
    QTest::newRow("whole") << "10"
                           << "100000" << '\0';
    QTest::newRow("comma") << "11,7"
                           << "117000" << '\0';
    // Read as 1, not as 1000, even under de_DE, where the point is the thousands separator.
    QTest::newRow("a point is a decimal mark") << "1.000"
                                               << "10000" << '\0';
    // The result is above 2147483647, the largest signed 32-bit value, so it also needs a wider
    // integer on its way to the display.
    QTest::newRow("no grouping in the result") << "300000"
                                               << "3000000000" << '\0';
    // Rejected under fr_FR and pl_PL only, whose thousands separator is reduced to this same
    // blank.
    QTest::newRow("leading blank") << " 10"
                                   << "100000" << ' ';
    QTest::newRow("trailing blank") << "10 "
                                    << "100000" << ' ';
    QTest::newRow("tab is no blank") << "\t10"
                                     << "100000" << '\0';
    QTest::newRow("apostrophe group") << "1'000"
                                      << "" << '\'';
    QTest::newRow("blank group") << "1 000"
                                 << "" << ' ';
    QTest::newRow("no-break space") << QString::fromUtf8("10\u00a0") << "" << '\0';
    QTest::newRow("Arabic decimal mark") << QString::fromUtf8("1\u066b5") << "" << '\0';
  }
  void entryRejectsWhereTheThousandsSeparatorOccurs() {
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(char, rejected_with);
    const auto& ui = form_->controls();
    // A marker: a rejection must leave it standing, an accepted entry must replace it.
    ui.Edit2->setText(QStringLiteral("before"));
    ui.Edit1->setText(entry);
    const bool rejected = shown.isEmpty() || rejected_with == row_->thousands;
    ModalBox box;
    // Armed before the click, because box.seen is checked as soon as the click returns: the box
    // has to be answered while the click is still being handled.
    if (rejected) AnswerNextBox(box, Dismiss::kEnter);
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    if (rejected) {
      QVERIFY(box.seen);
      QCOMPARE(box.text, QString::fromUtf8(kolibra::pages::kRejectionMessage));
      QCOMPARE(ui.Edit2->text(), QStringLiteral("before"));
      // The focus may return only after further events, hence the retrying comparison.
      QTRY_COMPARE(QApplication::focusWidget(), ui.Edit1);
      QCOMPARE(ui.Edit1->selectedText(), entry);
    } else {
      QVERIFY(!QApplication::activeModalWidget());
      QCOMPARE(ui.Edit2->text(), shown);
    }
    // A rejection changes no setting.
    QCOMPARE(form_->regionalSettings().thousands_separator, row_->thousands);
  }

  void resultsUseTheRegionalDecimalSeparator_data() {
    QTest::addColumn<int>("page");  // 2 thickness, 3 Reynolds
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("first_unit");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("second_unit");
    QTest::addColumn<QString>("shown");  // '#' stands for the decimal separator
    QTest::newRow("thickness, start values") << 2 << "55" << 1 << "2000" << 0 << "10#55";
    // 1.75 times the square root of 400/49 is 5.00, padded with a blank to five characters.
    QTest::newRow("thickness, padded") << 2 << "49" << 1 << "400" << 0 << " 5#00";
    // The units bring this to the first row's numbers: 0.55 times 100 is 55 and 2 times 1000 is
    // 2000, so the result is the same.
    QTest::newRow("thickness, m² and kg") << 2 << "0,55" << 2 << "2" << 1 << "10#55";
    // 300 / 1000 times 50 / 3.6 times 69930 is 291375, padded to eight characters.
    QTest::newRow("Reynolds, whole") << 3 << "300" << 0 << "50" << 1 << "  291375";
    // 1e250 times 1e10 times 69930 is 6.993e264, shown with one decimal as 7.0.
    QTest::newRow("Reynolds, exponent form") << 3 << "1e250" << 1 << "1e10" << 0 << "7#0E+0264";
  }
  void resultsUseTheRegionalDecimalSeparator() {
    QFETCH(int, page);
    QFETCH(QString, first);
    QFETCH(int, first_unit);
    QFETCH(QString, second);
    QFETCH(int, second_unit);
    QFETCH(QString, shown);
    const auto& ui = form_->controls();
    if (page == 2) {
      ui.PageControl1->setCurrentIndex(1);
      ui.Edit3->setText(first);
      ui.ComboBox1->setCurrentIndex(first_unit);
      ui.Edit4->setText(second);
      ui.ComboBox2->setCurrentIndex(second_unit);
      QTest::mouseClick(ui.Button2, Qt::LeftButton);
    } else {
      ui.PageControl2->setCurrentIndex(1);
      ui.Edit6->setText(first);
      // The boxes run against the order of the fields: ComboBox4 belongs to Edit6, ComboBox3 to
      // Edit7.
      ui.ComboBox4->setCurrentIndex(first_unit);
      ui.Edit7->setText(second);
      ui.ComboBox3->setCurrentIndex(second_unit);
      QTest::mouseClick(ui.Button3, Qt::LeftButton);
    }
    QVERIFY(!QApplication::activeModalWidget());
    // "10#55" is expected as "10,55" under de_DE and as "10.55" under de_CH.
    QCOMPARE((page == 2 ? ui.Edit5 : ui.Edit8)->text(), QString(shown).replace(u'#', QChar(row_->decimal)));
  }

 private:
  // Points into kMatrix and owns nothing; set once for the run, while form_ is replaced for each
  // data row.
  const LocaleRow* row_ = nullptr;
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(LocaleMatrixTest)
#include "locale_matrix_test.moc"

// Where the regional settings come from, and that a change announced while running is seen.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "pages/system_settings.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::pages::ReadSystemSettings;

class SystemSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    qunsetenv("LC_NUMERIC");
    qunsetenv("LANG");
    kolibra::test::UseLocale("en_US.UTF-8");
  }

  void readsLcAllThenLcNumericThenLang_data() {
    QTest::addColumn<QByteArray>("lc_all");
    QTest::addColumn<QByteArray>("lc_numeric");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<char>("decimal");
    QTest::addColumn<char>("thousands");
    QTest::newRow("LC_ALL wins") << QByteArray("de_DE.UTF-8") << QByteArray("en_US.UTF-8") << QByteArray("en_US.UTF-8") << ',' << '.';
    QTest::newRow("then LC_NUMERIC") << QByteArray() << QByteArray("de_DE.UTF-8") << QByteArray("en_US.UTF-8") << ',' << '.';
    QTest::newRow("then LANG") << QByteArray() << QByteArray() << QByteArray("fr_FR.UTF-8") << ',' << ' ';
    QTest::newRow("nothing set: C") << QByteArray() << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("with modifier") << QByteArray("de_DE@euro") << QByteArray() << QByteArray() << ',' << '.';
    QTest::newRow("Swiss quote falls back") << QByteArray("de_CH.UTF-8") << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("Arabic marks mapped") << QByteArray("ar_EG.UTF-8") << QByteArray() << QByteArray() << ',' << '\'';
  }
  void readsLcAllThenLcNumericThenLang() {
    QFETCH(QByteArray, lc_all);
    QFETCH(QByteArray, lc_numeric);
    QFETCH(QByteArray, lang);
    QFETCH(char, decimal);
    QFETCH(char, thousands);
    auto set = [](const char* name, const QByteArray& value) {
      if (value.isEmpty()) {
        qunsetenv(name);
      } else {
        qputenv(name, value);
      }
    };
    set("LC_ALL", lc_all);
    set("LC_NUMERIC", lc_numeric);
    set("LANG", lang);
    const kolibra::entry::RegionalSettings settings = ReadSystemSettings();
    QCOMPARE(settings.decimal_separator, decimal);
    QCOMPARE(settings.thousands_separator, thousands);
  }

  void aLocaleChangeAnnouncedToTheApplicationIsSeen() {
    TForm1 form;
    form.show();
    const auto& ui = form.controls();
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10.55"));
    qputenv("LC_ALL", "de_DE.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &change);
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10,55"));
  }
};

KOLIBRA_WIDGET_TEST_MAIN(SystemSettingsTest)
#include "system_settings_test.moc"

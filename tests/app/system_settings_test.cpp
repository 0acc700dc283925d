// Where the regional settings come from, and that a change announced while running is seen:
// the environment on Unix, the user's regional settings on Windows.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app/tform1.h"
#include "desktop/system_settings.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::desktop::ReadSystemSettings;

namespace {

#ifdef Q_OS_WIN
// Checks the two separator characters the program takes from the system, both directly and through
// the result text of the thickness page. On Windows the test writes the user's settings to the
// registry, then starts this same program again with this variable set; main then turns into
// RunChild, whose printed bytes the parent compares. On Unix the settings come from environment
// variables, so they are read within the test process. The tests share these process-wide or
// user-wide settings, which is why cleanup follows each of them.
constexpr const char* kChildVariable = "KOLIBRA_SETTINGS_CHILD";

// In the child process: what a program started now makes of the user's settings, the two
// characters and the start values' result on the thickness page.
int RunChild() {
  // The form is built on the settings under test, and its start values of 55 dm^2 and 2000 g are
  // left alone, so only the separator in the result can differ.
  TForm1 form;
  form.show();
  form.controls().Button2->click();
  const kolibra::entry::RegionalSettings& settings = form.regionalSettings();
  // No blank or line end is added, because the parent compares the whole output: comma, point and
  // 10,55 arrive as ",.10,55".
  std::printf("%c%c%s", settings.decimal_separator, settings.thousands_separator,
              form.controls().Edit5->text().toUtf8().constData());
  std::fflush(stdout);
  return 0;
}

// Where the control panel keeps the user's choices.
void WriteInternational(const wchar_t* name, const QString& value) {
  HKEY key = nullptr;
  QVERIFY(RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS);
  const auto* data = reinterpret_cast<const BYTE*>(value.utf16());
  // The registry counts bytes and wants the terminating null included: "," takes (1 + 1) * 2 = 4
  // bytes, an empty text 2.
  const auto size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  // The status is kept and checked only after the key is closed, since a failing QCOMPARE returns
  // at once.
  const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, data, size);
  RegCloseKey(key);
  QCOMPARE(status, ERROR_SUCCESS);
}

void Announce(const wchar_t* section) {
  DWORD_PTR answer = 0;
  // The call returns only after the windows have handled the message or timed out, so a click made
  // next already meets its effect. A hung window cannot block the test for good.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section), SMTO_ABORTIFHUNG, 5000,
                      &answer);
}
#endif

}  // namespace

class SystemSettingsTest : public QObject {
  Q_OBJECT

 private slots:
#ifdef Q_OS_WIN
  // Qt Test calls this after every data row too, even a failed one. The announcement test relies
  // on it, expecting 10.55 before it changes anything.
  void cleanup() { kolibra::test::UseLocale("en_US.UTF-8"); }

  // A program started after the user set these reads them so; the values are settings texts as
  // the registry may hold them, not only as the control panel lets them be typed.
  void readsTheUsersRegionalSettings_data() {
    QTest::addColumn<QString>("decimal_setting");
    QTest::addColumn<QString>("thousands_setting");
    QTest::addColumn<QByteArray>("seen");  // the two characters and the thickness page's result
    QTest::newRow("German") << ","
                            << "." << QByteArray(",.10,55");
    QTest::newRow("English") << "."
                             << "," << QByteArray(".,10.55");
    QTest::newRow("both empty: the fallbacks") << ""
                                               << "" << QByteArray(".,10.55");
    // One letter serves as both characters, and the result shows it is really used: 10a55.
    QTest::newRow("two letters: the first") << "ab"
                                            << "ab" << QByteArray("aa10a55");
    QTest::newRow("Arabic marks mapped") << QString(QChar(0x066B)) << QString(QChar(0x066C)) << QByteArray(",'10,55");
    QTest::newRow("unmapped letter, no-break space")
        << QString(QChar(0x00E9)) << QString(QChar(0x00A0)) << QByteArray(". 10.55");
    // Four characters give the fallback point, not the first letter as two do. In the other
    // setting the narrow no-break space is passed over for the point behind it.
    QTest::newRow("four characters; space skipped") << "abcd" << QString(QChar(0x202F)) + u'.' << QByteArray("..10.55");
  }
  void readsTheUsersRegionalSettings() {
    QFETCH(QString, decimal_setting);
    QFETCH(QString, thousands_setting);
    QFETCH(QByteArray, seen);
    WriteInternational(L"sDecimal", decimal_setting);
    WriteInternational(L"sThousand", thousands_setting);
    const kolibra::test::ChildRun child =
        kolibra::test::RunThisProgramAgain({QString::fromLatin1(kChildVariable) + QStringLiteral("=1"),
                                            QStringLiteral("QT_QPA_PLATFORM=offscreen")},
                                           30000);
    // Checked first, so that a child that hangs is reported as such and not as wrong output.
    QVERIFY(child.finished);
    QCOMPARE(child.exit_code, 0);
    QCOMPARE(child.output, seen);
  }

  // Windows tells every top-level window with WM_SETTINGCHANGE; only the "intl" section is the
  // regional settings. Needs the native window of the windows platform.
  void aChangeAnnouncedByWindowsIsUsedFromTheNextClick() {
    // main chooses the offscreen platform unless the environment names another, so a plain run
    // skips this test.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
      QSKIP("needs native windows: runs as system_settings_test_windows");
    auto form = kolibra::test::ShowActiveForm();
    const auto& ui = form->controls();
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10.55"));
    // SetLocaleInfoW stores the values but tells no window, so the form still works with the old
    // ones until Announce is called.
    QVERIFY(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
    QVERIFY(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, L"."));
    Announce(L"ImmersiveColorSet");
    ui.Button2->click();
    // The new comma is already stored here; the point shows that a message for another section
    // does not make the form read it.
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10.55"));
    Announce(L"intl");
    ui.Button2->click();
    QCOMPARE(ui.Edit5->text(), QStringLiteral("10,55"));
    QCOMPARE(form->regionalSettings().thousands_separator, '.');
  }
#else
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
    // The two other variables name English, so comma and point can come from LC_ALL alone.
    QTest::newRow("LC_ALL wins") << QByteArray("de_DE.UTF-8") << QByteArray("en_US.UTF-8") << QByteArray("en_US.UTF-8")
                                 << ',' << '.';
    QTest::newRow("then LC_NUMERIC") << QByteArray() << QByteArray("de_DE.UTF-8") << QByteArray("en_US.UTF-8") << ','
                                     << '.';
    QTest::newRow("then LANG") << QByteArray() << QByteArray() << QByteArray("fr_FR.UTF-8") << ',' << ' ';
    QTest::newRow("nothing set: C") << QByteArray() << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("with modifier") << QByteArray("de_DE@euro") << QByteArray() << QByteArray() << ',' << '.';
    // The decimal point is Swiss as well as the fallback; the comma for thousands shows that the
    // typographic quote was not taken over.
    QTest::newRow("Swiss quote falls back") << QByteArray("de_CH.UTF-8") << QByteArray() << QByteArray() << '.' << ',';
    QTest::newRow("Arabic marks mapped") << QByteArray("ar_EG.UTF-8") << QByteArray() << QByteArray() << ',' << '\'';
  }
  void readsLcAllThenLcNumericThenLang() {
    QFETCH(QByteArray, lc_all);
    QFETCH(QByteArray, lc_numeric);
    QFETCH(QByteArray, lang);
    QFETCH(char, decimal);
    QFETCH(char, thousands);
    // An empty column removes the variable instead of setting it to an empty text. All three are
    // handled for each row, so neither the caller's environment nor the LC_ALL set in cleanup
    // reaches a row.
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
    // The form is built under English settings and lives through the change, so 10,55 can only
    // come from settings read again after the event.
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
#endif
};

int main(int argc, char* argv[]) {
  kolibra::test::CheckHandedOverEnvironment();
  // The platform is chosen when QApplication is constructed, so this must come before it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
#ifdef Q_OS_WIN
  // The child must not set the settings it is to read.
  if (qEnvironmentVariableIsSet(kChildVariable)) {
    // The child takes the program's own initialization and returns before qExec; running the tests
    // here would start further children.
    kolibra::app::InitApplication(application, QStringLiteral("Kolibra"));
    return RunChild();
  }
#endif
  kolibra::test::InitTestApplication();
  SystemSettingsTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "system_settings_test.moc"

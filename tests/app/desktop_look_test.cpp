// The window on a desktop of its own choosing: legible under a dark desktop palette, set before
// the program starts, before the window is built or while it runs; the toolkit's texts German.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;

namespace {

// A dark desktop theme's palette, as dark schemes of qt6ct or KDE give it: light text on dark
// backgrounds in every group.
QPalette DarkPalette() {
  QPalette dark(QColor(53, 53, 53));
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Window, QColor(53, 53, 53));
    dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(group, QPalette::Base, QColor(35, 35, 35));
    dark.setColor(group, QPalette::AlternateBase, QColor(45, 45, 45));
    dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
    dark.setColor(group, QPalette::Button, QColor(60, 60, 60));
    dark.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(group, QPalette::HighlightedText, Qt::black);
    dark.setColor(group, QPalette::ToolTipBase, QColor(25, 25, 25));
    dark.setColor(group, QPalette::ToolTipText, QColor(230, 230, 230));
  }
  return dark;
}

// WCAG 2 relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lowest contrast of each text colour against the background it is drawn on, over the given
// palettes, keyed "text role on background role".
using Contrasts = std::map<QString, double>;

QString RoleName(QPalette::ColorRole role) {
  switch (role) {
    case QPalette::WindowText: return QStringLiteral("WindowText");
    case QPalette::Window: return QStringLiteral("Window");
    case QPalette::Text: return QStringLiteral("Text");
    case QPalette::Base: return QStringLiteral("Base");
    case QPalette::ButtonText: return QStringLiteral("ButtonText");
    case QPalette::Button: return QStringLiteral("Button");
    case QPalette::HighlightedText: return QStringLiteral("HighlightedText");
    case QPalette::Highlight: return QStringLiteral("Highlight");
    default: return QString::number(role);
  }
}

void Add(Contrasts& lowest, const QPalette& palette, QPalette::ColorRole text, QPalette::ColorRole background) {
  // Active: the window has the keyboard; Inactive: another window has it (a message box).
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    const QString key = RoleName(text) + QStringLiteral(" on ") + RoleName(background);
    const double ratio = Contrast(palette.color(group, text), palette.color(group, background));
    const auto [at, fresh] = lowest.emplace(key, ratio);
    if (!fresh) at->second = std::min(at->second, ratio);
  }
}

// Every widget of the window by the roles it paints its text and background with, and the
// selected text of the fields.
Contrasts ContrastsOf(QWidget& window) {
  Contrasts lowest;
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* widget : widgets) {
    if (!widget->isEnabled()) continue;  // disabled controls are exempt from the contrast rule
    Add(lowest, widget->palette(), widget->foregroundRole(), widget->backgroundRole());
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
      Add(lowest, widget->palette(), QPalette::Text, QPalette::Base);
      Add(lowest, widget->palette(), QPalette::HighlightedText, QPalette::Highlight);
    }
  }
  return lowest;
}

Contrasts ContrastsOfBox(const QPalette& palette) {
  Contrasts lowest;
  Add(lowest, palette, QPalette::WindowText, QPalette::Window);  // the message
  Add(lowest, palette, QPalette::ButtonText, QPalette::Button);  // OK
  return lowest;
}

void VerifyLegible(const Contrasts& lowest, const char* where) {
  QString report;
  for (const auto& [pair, ratio] : lowest) report += QStringLiteral("%1 %2:1; ").arg(pair).arg(ratio, 0, 'f', 2);
  qInfo("%s: %s", where, qPrintable(report));
  for (const auto& [pair, ratio] : lowest)
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(where, pair)));
}

void VerifyWindowAndBoxLegible(TForm1& form, const char* where) {
  VerifyLegible(ContrastsOf(form), where);
  if (QTest::currentTestFailed()) return;
  form.controls().Edit1->setText(QStringLiteral("abc"));
  ModalBox box;
  AnswerNextBox(box, Dismiss::kEnter);
  form.controls().Button1->click();
  QVERIFY(box.seen);
  VerifyLegible(ContrastsOfBox(box.palette), "its rejection box");
}

// The entry fields' background as the platform theme gave it at start-up.
QColor theme_field_base;

QStringList ActionTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  delete menu;
  return texts;
}

}  // namespace

class DesktopLookTest : public QObject {
  Q_OBJECT

 private slots:
  // main() set the dark palette before the application was set up, as a dark desktop theme does.
  void legibleUnderADarkPaletteFromBeforeTheStart() {
    const auto form = kolibra::test::ShowActiveForm();
    VerifyWindowAndBoxLegible(*form, "dark palette before the start");
  }

  void legibleUnderADarkPaletteSetBeforeTheWindowIsBuilt() {
    QApplication::setPalette(DarkPalette());
    const auto form = kolibra::test::ShowActiveForm();
    VerifyWindowAndBoxLegible(*form, "dark palette before the window");
  }

  void legibleWhenTheDesktopTurnsDarkWhileItRuns() {
    const auto form = kolibra::test::ShowActiveForm();
    QApplication::setPalette(DarkPalette());
    QCoreApplication::processEvents();
    // The light palette itself is back, not merely one as legible.
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xef, 0xef, 0xef));
    VerifyWindowAndBoxLegible(*form, "dark palette while running");
  }

  // A platform theme colours widget classes of its own (fields, memos, labels, tabs).
  void legibleWhenWidgetClassesTurnDark() {
    const auto form = kolibra::test::ShowActiveForm();
    for (const char* widget_class :
         {"QLineEdit", "QTextEdit", "QLabel", "QTabBar", "QAbstractButton", "QComboBox", "QWidget"}) {
      QApplication::setPalette(DarkPalette(), widget_class);
    }
    QCoreApplication::processEvents();
    QCOMPARE(form->controls().Edit1->palette().color(QPalette::Base), QColor(Qt::white));
    // The unit boxes too: their button face and their list.
    QCOMPARE(form->controls().ComboBox1->palette().color(QPalette::Button), QColor(0xef, 0xef, 0xef));
    QCOMPARE(form->controls().ComboBox1->palette().color(QPalette::Base), QColor(Qt::white));
    VerifyWindowAndBoxLegible(*form, "dark widget classes while running");
  }

  // Run under a dark GTK theme (QT_QPA_PLATFORMTHEME=gtk3, GTK_THEME=Adwaita:dark): it reached the
  // application, and the window is light all the same.
  void legibleUnderADarkPlatformTheme() {
    if (qEnvironmentVariableIsEmpty("KOLIBRA_TEST_DARK_THEME")) QSKIP("run without a platform theme");
    QVERIFY2(Luminance(theme_field_base) < 0.1, qPrintable(theme_field_base.name()));
    const auto form = kolibra::test::ShowActiveForm();
    QCOMPARE(form->controls().Edit1->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(form->controls().Memo1->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(form->palette().color(QPalette::Window), QColor(0xef, 0xef, 0xef));
    VerifyWindowAndBoxLegible(*form, "dark platform theme");
  }

  // Run under LANG=C: the toolkit's own texts are German, the program's are left as they are.
  void contextMenusAreGerman() {
    const auto form = kolibra::test::ShowActiveForm();
    const auto& ui = form->controls();
    QCOMPARE(ActionTexts(ui.Edit1->createStandardContextMenu()),
             (QStringList{QStringLiteral("&Rückgängig"), QStringLiteral("Wieder&herstellen"),
                          QStringLiteral("&Ausschneiden"), QStringLiteral("&Kopieren"), QStringLiteral("Einf&ügen"),
                          QStringLiteral("Löschen"), QStringLiteral("Alles auswählen")}));
    const QStringList memo = ActionTexts(ui.Memo1->createStandardContextMenu());
    QVERIFY2(memo.contains(QStringLiteral("&Kopieren")) && memo.contains(QStringLiteral("Alles auswählen")),
             qPrintable(memo.join(QLatin1Char('|'))));
  }
};

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  theme_field_base = QApplication::palette("QLineEdit").color(QPalette::Base);
  QApplication::setPalette(DarkPalette());
  kolibra::test::InitTestApplication();
  DesktopLookTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "desktop_look_test.moc"

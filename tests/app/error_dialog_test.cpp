// The general error dialog: its text, its buttons, and Cancel ending the process with exit code 0.
#include "app/error_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;

namespace {

// Covers the general error dialog both within the test process, for the answers that return to the
// program, and in a second copy of this program, for the answers that end it. main() tells the two
// roles apart by this environment variable: empty or unset, it runs the tests; otherwise it hands
// the value to RunChild() as the way to answer the box. A child that outlives its dialog prints a
// line and exits with 3, so the parent can tell survival from an exit at Cancel.
constexpr const char* kChildVariable = "KOLIBRA_ERROR_DIALOG_CHILD";

// In the child process: raise a fault from a click, answer the dialog, and report if the
// program is still running afterwards.
int RunChild(const QByteArray& how) {
  TForm1 form;
  form.show();
  const auto& ui = form.controls();
  ui.Edit1->setText(QStringLiteral("Inf"));
  ModalBox box;
  // Any value other than "escape" and "closebox" clicks the second button; "cancel" gets there
  // that way, since the button order is OK, then Cancel.
  const Dismiss dismiss = how == "escape"     ? Dismiss::kEscape
                          : how == "closebox" ? Dismiss::kCloseBox
                                              : Dismiss::kClickSecondButton;
  // The answer is armed before the click, because the click does not return while the modal box is
  // open.
  AnswerNextBox(box, dismiss);
  ui.Button1->click();
  std::printf("still running after the dialog (seen %d)\n", box.seen ? 1 : 0);
  // Flushed before the form is destroyed, so the line reaches the parent even if the teardown ends
  // the process abnormally.
  std::fflush(stdout);
  // Any code but 0 serves here: it makes the parent's exit code check fail as well as its search
  // of the output.
  return 3;
}

}  // namespace

class ErrorDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void textAppendsAPointOnlyWhenMissing_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("first_line");
    QTest::newRow("fault message") << "Division by zero"
                                   << "Division by zero.";
    QTest::newRow("ends in a point") << "Stopped."
                                     << "Stopped.";
    QTest::newRow("empty") << ""
                           << ".";
  }
  void textAppendsAPointOnlyWhenMissing() {
    QFETCH(QString, message);
    QFETCH(QString, first_line);
    QCOMPARE(kolibra::app::GeneralErrorText(message),
             first_line + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
  }

  void okAndEnterReturnToTheProgram_data() {
    // The enumerator travels as an int, which Qt's meta-type system knows already, and is cast
    // back after QFETCH.
    QTest::addColumn<int>("dismiss");
    QTest::newRow("OK") << int(Dismiss::kClickFirstButton);
    QTest::newRow("Enter") << int(Dismiss::kEnter);
  }
  void okAndEnterReturnToTheProgram() {
    QFETCH(int, dismiss);
    ModalBox box;
    AnswerNextBox(box, static_cast<Dismiss>(dismiss));
    kolibra::app::ShowGeneralErrorDialog(QStringLiteral("Floating point overflow"));
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Kolibra"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.text.startsWith(QStringLiteral("Floating point overflow.\n\n")));
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("&OK"), QStringLiteral("Cancel")}));
    QCOMPARE(box.default_button, QStringLiteral("&OK"));
    QVERIFY(box.application_modal);
    QCOMPARE(box.font.pixelSize(), 13);  // the window's font, not the pages' application font
  }

  // With no window manager to hand it back, the keyboard must not stay with the closed dialog.
  void okGivesTheKeyboardBackToTheWindow_data() { okAndEnterReturnToTheProgram_data(); }
  void okGivesTheKeyboardBackToTheWindow() {
    QFETCH(int, dismiss);
    TForm1 form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto& ui = form.controls();
    ui.Edit1->setText(QStringLiteral("Inf"));
    ui.Edit1->setFocus();
    ModalBox box;
    AnswerNextBox(box, static_cast<Dismiss>(dismiss));
    QTest::keyClick(ui.Edit1, Qt::Key_Return);
    QVERIFY(box.seen);
    QCOMPARE(box.font.pixelSize(), 13);
    // Activation returns through the event loop, so it is awaited; the focus widget is meaningful
    // only after that.
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QCOMPARE(QApplication::focusWidget(), ui.Edit1);
    // A second entry proves the keyboard works again: 5 gives 5 * 10000 = 50000, with Enter sent
    // to whichever widget holds the focus.
    ui.Edit1->setText(QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ui.Edit2->text(), QStringLiteral("50000"));
  }

  void cancelEndsTheProcessAtOnceWithExitCodeZero_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "closebox";
  }
  void cancelEndsTheProcessAtOnceWithExitCodeZero() {
    QFETCH(QString, how);
    // The child is given this process's platform plugin by name, so the dialog is tested on the
    // same platform in both roles.
    const kolibra::test::ChildRun child =
        kolibra::test::RunThisProgramAgain({QString::fromLatin1(kChildVariable) + u'=' + how,
                                            QStringLiteral("QT_QPA_PLATFORM=") + QGuiApplication::platformName()},
                                           20000);
    QVERIFY(child.finished);
    QVERIFY(child.exited_normally);
    QCOMPARE(child.exit_code, 0);
    QVERIFY2(!child.output.contains("still running"), "the program went on after Cancel");
  }
};

int main(int argc, char* argv[]) {
  kolibra::test::CheckHandedOverEnvironment();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  kolibra::test::InitTestApplication();
  // Has to come before qExec(): a child that ran the tests would reach the Cancel test and start a
  // child of its own.
  if (const QByteArray how = qgetenv(kChildVariable); !how.isEmpty()) return RunChild(how);
  ErrorDialogTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "error_dialog_test.moc"
